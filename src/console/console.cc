#include "console/console.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/decimal.h"

namespace {

// One read of a terminal in line mode returns at most one line, which the
// terminal keeps within 4096 bytes. The page's line discipline keeps one
// character less and the line end (web/line_discipline.js, kLongestLine),
// so that a line fits one read: its worker cuts what does not fit.
// tests/web/console_rules_test.py holds the two together.
constexpr std::size_t kInputCapacity = 4096;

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
  char output[kConsoleBufferSize + kTextPadding];  // the padding takes block copies' overshoot
  char input[kInputCapacity];
};

ConsoleState console;

// Moves `size` bytes with `move(done, left)`, a call that moves some of the
// `left` bytes after the first `done` as a write(2) would, continuing short
// moves and retrying interrupted ones. Returns 0, or the errno of the
// failure.
template <typename Move>
int move_fully(std::uint64_t size, Move move) {
  for (std::uint64_t done = 0; done < size;) {
    const std::int64_t moved = move(done, size - done);
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) return errno != 0 ? errno : EIO;
    if (moved == 0) return EIO;  // a sink that takes nothing would be retried forever
    done += static_cast<std::uint64_t>(moved);
  }
  return 0;
}

int write_fully(std::ptrdiff_t (*sink)(void*, const char*, std::size_t), const char* bytes,
                std::size_t size) {
  return move_fully(size, [&](std::uint64_t done, std::uint64_t left) {
    return sink(console.io.context, bytes + done, static_cast<std::size_t>(left));
  });
}

// Sends bytes to the output at once, remembering the first failure.
void write_now(const char* bytes, std::size_t size) {
  if (console.write_error != 0) return;
  console.write_error = write_fully(console.io.write_output, bytes, size);
}

void write_repeated_now(char c, std::uint64_t count) {
  if (console.write_error != 0) return;
  console.write_error = move_fully(count, [c](std::uint64_t, std::uint64_t left) {
    return console.io.write_repeated(console.io.context, c, left);
  });
}

void write_held_output() {
  write_now(console.output, console.output_size);
  console.output_size = 0;
}

// A text is complete once written: at a terminal it goes out now.
void finish_text() {
  if (console.mode.immediate) write_held_output();
}

// Copies a piece of a text in whole blocks, at least one: most pieces fit
// in one. A copy of a constant 16 bytes compiles to one load and one store;
// a memcpy of a variable size would be a call. Text bytes are padded, and
// the caller makes sure the buffer has room for the overshoot.
char* copy_piece(char* out, const char* bytes, std::size_t size) {
  std::memcpy(out, bytes, kTextPadding);
  for (std::size_t done = kTextPadding; done < size; done += kTextPadding) {
    std::memcpy(out + done, bytes + done, kTextPadding);
  }
  return out + size;
}

// Holds the text with its placeholders filled from `values`, in order.
// Room is made once for the longest result, so a text is never split
// between two writes.
void write_filled(const ConsoleText& text, const std::int32_t* values) {
  // A copy, which the bytes written below cannot alias: its fields stay in
  // registers.
  const TextForm form = text.in(console.mode.encoding);
  const std::size_t longest = form.size + kMostPlaceholders * kLongestDecimal;
  if (longest > kConsoleBufferSize - console.output_size) write_held_output();
  if (console.write_error != 0) return;
  char* out =
      copy_piece(console.output + console.output_size, text.piece(form, 0), form.piece_size[0]);
  // The second bound is for the analyzer: a text never has more.
  for (int i = 1; i <= form.placeholders && i <= kMostPlaceholders; ++i) {
    out = put_decimal(out, values[i - 1]);
    out = copy_piece(out, text.piece(form, i), form.piece_size[i]);
  }
  console.output_size = static_cast<std::size_t>(out - console.output);
  finish_text();
}

// Refills the input buffer with one read. Returns false at the end of input;
// an input that cannot be read counts as ended.
bool refill_input() {
  write_held_output();  // the reader sees everything asked before it answers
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

// Every typed value from -2^31 to 2^32 - 1 is kept exactly, those from 2^31
// up as their signed 32-bit form, so that the sweep sees the number typed;
// beyond that range the nearer end is taken.
std::int32_t number_as_typed(bool negative, std::uint64_t magnitude) {
  constexpr std::uint64_t kLowest = std::uint64_t{1} << 31;
  if (negative) {
    return magnitude >= kLowest ? INT32_MIN
                                : static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  }
  const auto value = static_cast<std::uint32_t>(magnitude <= UINT32_MAX ? magnitude : UINT32_MAX);
  return static_cast<std::int32_t>(value);
}

void write_failure_line(const char* first, const char* second) {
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

void console_write(const ConsoleText& text) {
  const std::int32_t none[kMostPlaceholders] = {};
  write_filled(text, none);
}

void console_write(const ConsoleText& text, std::int32_t value) {
  const std::int32_t values[kMostPlaceholders] = {value, 0};
  write_filled(text, values);
}

void console_write(const ConsoleText& text, std::int32_t first, std::int32_t second) {
  const std::int32_t values[kMostPlaceholders] = {first, second};
  write_filled(text, values);
}

void console_write_each(const ConsoleText& text, const ValuePair* values, std::size_t count) {
  // The match lines, one for every pair the sweeps report: three short
  // pieces around two values, each piece copied as one block, for the
  // reason copy_piece gives. As many as the buffer has room for are filled
  // at a time; at a terminal, one.
  const TextForm& form = text.in(console.mode.encoding);
  constexpr std::size_t kLongest = 3 * kTextPadding + 2 * kLongestDecimal;
  const char* const piece[] = {text.piece(form, 0), text.piece(form, 1), text.piece(form, 2)};
  for (std::size_t done = 0; done < count;) {
    if (kLongest > kConsoleBufferSize - console.output_size) write_held_output();
    if (console.write_error != 0) return;
    const std::size_t room = (kConsoleBufferSize - console.output_size) / kLongest;
    const std::size_t end = console.mode.immediate ? done + 1 : std::min(count, done + room);
    char* out = console.output + console.output_size;
    for (; done < end; ++done) {
      std::memcpy(out, piece[0], kTextPadding);
      out = put_decimal(out + form.piece_size[0], values[done].first);
      std::memcpy(out, piece[1], kTextPadding);
      out = put_decimal(out + form.piece_size[1], values[done].second);
      std::memcpy(out, piece[2], kTextPadding);
      out += form.piece_size[2];
    }
    console.output_size = static_cast<std::size_t>(out - console.output);
    finish_text();
  }
}

void console_write_repeated(char c, std::uint64_t count) {
  if (console.write_error != 0) return;
  // At a terminal, where nothing is held, the binding gets each run whole:
  // a terminal that keeps only its last lines need not draw all of a long
  // one, but only if the run reaches it in one piece.
  if (console.mode.immediate) {
    write_repeated_now(c, count);
    return;
  }
  // A run longer than the room left goes out through the binding's own
  // entry, so that its cost follows the writes, not the count; what is
  // left of it below a buffer's worth is held, and joins the next text.
  if (count > kConsoleBufferSize - console.output_size) {
    write_held_output();
    const std::uint64_t held = count % kConsoleBufferSize;
    write_repeated_now(c, count - held);
    count = held;
  }
  std::memset(console.output + console.output_size, c, static_cast<std::size_t>(count));
  console.output_size += static_cast<std::size_t>(count);
  finish_text();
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
  // The magnitude, held at most one past UINT32_MAX so that it never
  // overflows and every limit stays reachable.
  constexpr std::uint64_t kPastLargest = std::uint64_t{UINT32_MAX} + 1;
  std::uint64_t magnitude = 0;
  for (int c = peek_input(); is_digit(c); c = peek_input()) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (magnitude > kPastLargest) magnitude = kPastLargest;
    ++console.input_next;
  }
  return number_as_typed(negative, magnitude);
}

void console_drop_read_ahead() {
  if (console.io.give_back_input == nullptr) {
    console.input_next = console.input_end;
    return;
  }
  // What follows the number's line stays in the file for its next reader;
  // the rest of the line goes, as a terminal's line would.
  while (peek_input() != -1) {
    const char* held = console.input + console.input_next;
    const void* line_end = std::memchr(held, '\n', console.input_end - console.input_next);
    if (line_end != nullptr) {
      console.input_next += static_cast<std::size_t>(static_cast<const char*>(line_end) - held) + 1;
      return;
    }
    console.input_next = console.input_end;
  }
}

void console_wait_for_line() {
  // Like a stream's character read: one read when nothing is held. What
  // that read took in is used up with the character, unless the input
  // takes back what the run leaves.
  if (console.input_next == console.input_end) refill_input();
  if (console.io.give_back_input == nullptr) {
    console.input_next = console.input_end;
    return;
  }
  if (console.input_next < console.input_end) ++console.input_next;
  // The bytes held are always the end of the last read, which filled the
  // buffer from its start.
  console.io.give_back_input(console.io.context, console.input, console.input_end,
                             console.input_next);
}

std::int64_t console_clock_seconds() { return console.io.clock_seconds(console.io.context); }

bool console_close() {
  write_held_output();
  if (console.write_error == 0) return true;
  write_failure_line("write error: ", std::strerror(console.write_error));
  return false;
}

void console_abandon(const char* reason) {
  write_held_output();
  write_failure_line(reason, "");
}
