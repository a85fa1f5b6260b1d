#include "console/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/decimal.h"
#include "console/locale_charset.h"

namespace {

constexpr std::size_t kOutputCapacity = 64 * 1024;
// One read of a terminal in line mode returns at most one line, which the
// terminal keeps within 4096 bytes.
constexpr std::size_t kInputCapacity = 4096;
constexpr std::size_t kRepeatCapacity = 64 * 1024;

struct ConsoleState {
  ConsoleIo io;
  ConsoleMode mode;
  int write_error;  // errno of the first failed write, 0 while none failed
  std::size_t output_size;
  std::size_t input_next;  // input[input_next, input_end) is read but unused
  std::size_t input_end;
  // The last read met the end of input: a number being read ends there,
  // but a later wait reads again, as a terminal may give more after it.
  bool input_ended;
  char output[kOutputCapacity + kTextPadding];  // the padding takes block copies' overshoot
  char input[kInputCapacity];
};

ConsoleState console;

std::ptrdiff_t read_descriptor(void* context, char* buffer, std::size_t size) {
  (void)context;
  return read(STDIN_FILENO, buffer, size);
}

std::ptrdiff_t write_descriptor(void* context, const char* bytes, std::size_t size) {
  (void)context;
  return write(STDOUT_FILENO, bytes, size);
}

// A pipe that holds just one of the large writes of a long run makes the
// program and its reader take turns, each idle while the other copies; with
// room for two they overlap. When standard output is no pipe, or the pipe
// cannot grow, nothing changes.
void make_room_in_output_pipe() {
#ifdef F_SETPIPE_SZ
  constexpr int kPipeRoom = 2 * kRepeatCapacity;
  const int capacity = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
  if (capacity > 0 && capacity < kPipeRoom) fcntl(STDOUT_FILENO, F_SETPIPE_SZ, kPipeRoom);
#endif
}

std::ptrdiff_t write_error_descriptor(void* context, const char* bytes, std::size_t size) {
  (void)context;
  return write(STDERR_FILENO, bytes, size);
}

// Writes all of `bytes` through `sink`, continuing short writes and retrying
// interrupted ones. Returns 0, or the errno of the failure.
int write_fully(std::ptrdiff_t (*sink)(void*, const char*, std::size_t), const char* bytes,
                std::size_t size) {
  while (size > 0) {
    const std::ptrdiff_t written = sink(console.io.context, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno != 0 ? errno : EIO;
    if (written == 0) return EIO;  // a sink that takes nothing would be retried forever
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

// Sends bytes straight to the output, remembering the first failure.
void emit(const char* bytes, std::size_t size) {
  if (console.write_error != 0) return;
  console.write_error = write_fully(console.io.write_output, bytes, size);
}

void flush_output() {
  emit(console.output, console.output_size);
  console.output_size = 0;
}

void append(const char* bytes, std::size_t size) {
  if (console.write_error != 0) return;
  if (size > kOutputCapacity - console.output_size) {
    flush_output();
    if (size > kOutputCapacity) {
      emit(bytes, size);
      return;
    }
  }
  std::memcpy(console.output + console.output_size, bytes, size);
  console.output_size += size;
}

// A text is complete once written: at a terminal it goes out now.
void end_of_text() {
  if (console.mode.immediate) flush_output();
}

// Copies a piece of a text in whole blocks. Text bytes are padded, and
// the caller makes sure the buffer has room for the overshoot.
char* copy_piece(char* out, const char* bytes, std::size_t size) {
  for (std::size_t done = 0; done < size; done += kTextPadding) {
    std::memcpy(out + done, bytes + done, kTextPadding);
  }
  return out + size;
}

const TextForm& chosen_form(const ConsoleText& text) {
  return console.mode.utf8 ? text.utf8 : text.shift_jis;
}

// Appends the text with its placeholders filled from `values`, in order.
// Room is made once for the longest result, so a text is never split
// between two writes.
void append_filled(const ConsoleText& text, const std::int32_t* values) {
  const TextForm& form = chosen_form(text);
  const std::size_t longest = form.size + kMostPlaceholders * kLongestDecimal;
  if (longest > kOutputCapacity - console.output_size) flush_output();
  if (console.write_error != 0) return;
  char* out = console.output + console.output_size;
  for (int i = 0; i < form.placeholders && i < kMostPlaceholders; ++i) {
    out = copy_piece(out, form.bytes + form.piece_start[i], form.piece_size[i]);
    out = put_decimal(out, values[i]);
  }
  const int last = form.placeholders;
  out = copy_piece(out, form.bytes + form.piece_start[last], form.piece_size[last]);
  console.output_size = static_cast<std::size_t>(out - console.output);
  end_of_text();
}

// Refills the input buffer with one read. Returns false at the end of input;
// an input that cannot be read counts as ended.
bool refill_input() {
  flush_output();  // the reader sees everything asked before it answers
  console.input_next = 0;
  console.input_end = 0;
  // Once output has failed nobody sees what the input would answer: the
  // run ends as at the end of input instead of waiting for the user.
  if (console.write_error != 0) {
    console.input_ended = true;
    return false;
  }
  std::ptrdiff_t got;
  do {
    got = console.io.read_input(console.io.context, console.input, kInputCapacity);
  } while (got < 0 && errno == EINTR);
  console.input_ended = got <= 0;
  if (console.input_ended) return false;
  console.input_end = static_cast<std::size_t>(got);
  return true;
}

// The next input byte without using it, or -1 at the end of input.
int peek_input() {
  if (console.input_next == console.input_end) {
    if (console.input_ended || !refill_input()) return -1;
  }
  return static_cast<unsigned char>(console.input[console.input_next]);
}

bool is_white_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The fixed run of characters that console_write_repeated sends from.
const char* repeated_run(char c) {
  static char run[kRepeatCapacity];
  if (run[0] != c) std::memset(run, c, sizeof run);
  return run;
}

void report(const char* first, const char* second) {
  const char prefix[] = "zorkam: ";
  std::string_view parts[] = {prefix, first, second, "\n"};
  for (std::string_view part : parts) {
    if (write_fully(console.io.write_diagnostic, part.data(), part.size()) != 0) return;
  }
}

}  // namespace

void console_open(const ConsoleIo& io, ConsoleMode mode) {
  console.io = io;
  console.mode = mode;
  console.write_error = 0;
  console.output_size = 0;
  console.input_next = 0;
  console.input_end = 0;
  console.input_ended = false;
}

void console_open_standard() {
  const ConsoleIo io{read_descriptor, write_descriptor, write_error_descriptor, nullptr};
  const bool terminal = isatty(STDOUT_FILENO) == 1;
  const bool utf8 = terminal && locale_is_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                               std::getenv("LANG"));
  if (!terminal) make_room_in_output_pipe();
  console_open(io, ConsoleMode{terminal, utf8});
}

void console_write(const ConsoleText& text) {
  const std::int32_t none[kMostPlaceholders] = {};
  append_filled(text, none);
}

void console_write(const ConsoleText& text, std::int32_t value) {
  const std::int32_t values[kMostPlaceholders] = {value, 0};
  append_filled(text, values);
}

void console_write(const ConsoleText& text, std::int32_t first, std::int32_t second) {
  const std::int32_t values[kMostPlaceholders] = {first, second};
  append_filled(text, values);
}

void console_write_repeated(char c, std::uint64_t count) {
  // Short runs join the buffer; long ones go out from a ready run of the
  // character in large writes, so that the cost follows the writes, not
  // the count.
  if (console.write_error != 0) return;
  if (count < kRepeatCapacity - console.output_size) {
    std::memset(console.output + console.output_size, c, count);
    console.output_size += count;
  } else {
    flush_output();
    const char* run = repeated_run(c);
    for (; count >= kRepeatCapacity && console.write_error == 0; count -= kRepeatCapacity) {
      emit(run, kRepeatCapacity);
    }
    append(run, count);
  }
  end_of_text();
}

bool console_has_failed() { return console.write_error != 0; }

std::int32_t console_read_number() {
  console.input_ended = false;
  while (is_white_space(peek_input())) ++console.input_next;
  bool negative = false;
  const int sign = peek_input();
  if (sign == '-' || sign == '+') {
    negative = sign == '-';
    ++console.input_next;
  }
  // Accumulate the magnitude, held at one past INT32_MAX so that both
  // saturation limits stay reachable.
  const std::uint64_t limit = static_cast<std::uint64_t>(INT32_MAX) + 1;
  std::uint64_t magnitude = 0;
  for (int c = peek_input(); is_digit(c); c = peek_input()) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (magnitude > limit) magnitude = limit;
    ++console.input_next;
  }
  if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  return static_cast<std::int32_t>(magnitude < limit ? magnitude : limit - 1);
}

void console_drop_read_ahead() { console.input_next = console.input_end; }

void console_wait_for_line() {
  // Like a stream's character read: one read when nothing is held, and
  // what that read took in is used up with the character.
  if (console.input_next == console.input_end) refill_input();
  console.input_next = console.input_end;
}

bool console_close() {
  flush_output();
  if (console.write_error == 0) return true;
  report("write error: ", std::strerror(console.write_error));
  return false;
}

void console_abandon_run(const char* reason) {
  flush_output();
  report(reason, "");
  std::exit(EXIT_FAILURE);
}
