// The program's console: standard input, standard output, the line that
// reports a failure and the clock that times an analysis, for the one run of
// the process.
//
// This engine holds what every platform shares: the output buffer, the
// filling of the texts, the "%d" reader, the final wait and the bookkeeping
// of a failed write. It knows no operating system: it moves its bytes and
// reads the clock through a ConsoleIo, which a platform binding
// (console/standard_console.h) points at the process's own descriptors and
// which tests point at memory.
//
// Output at a terminal goes out text by text; to files and pipes it is held
// in a buffer and written when the buffer fills, before every read of input,
// and when the console is closed. Once a write fails, later output is dropped,
// no more input is read, and console_close reports the failure.
//
// Every text's bytes are followed by kTextPadding readable bytes and the
// buffer keeps as many spare, so that short pieces are copied in whole blocks:
// write only texts made by console_text, never a TextForm made by hand.

#ifndef ZORKAM_CONSOLE_CONSOLE_H_
#define ZORKAM_CONSOLE_CONSOLE_H_

#include <cstddef>
#include <cstdint>

#include "console/console_text.h"

// The output held for files and pipes: at most this many bytes go out in one
// write, and runs of one character longer than the room left go out through
// ConsoleIo::write_repeated in multiples of it.
inline constexpr std::size_t kConsoleBufferSize = 64 * 1024;

// Where the console's bytes come from and go to, and its clock. The calls
// that move bytes move at most what they are asked to and return how many
// they moved, 0 at the end of input, or -1 with errno set, as read(2) and
// write(2) do; the console retries calls that fail with EINTR and continues
// short ones.
struct ConsoleIo {
  std::ptrdiff_t (*read_input)(void* context, char* buffer, std::size_t size);
  // Null unless the input is a file that the next command may read on from
  // (a regular file, a disk file): the console then takes from it only what
  // the dialogue uses, the number with the rest of its line and the one
  // character of the final wait. After that wait it calls this entry once
  // with the last read, `size` bytes at `read`, of which the first `used`
  // were used: the binding hands the others back to the file, so that its
  // next reader starts just after what the run used.
  void (*give_back_input)(void* context, const char* read, std::size_t size, std::size_t used);
  std::ptrdiff_t (*write_output)(void* context, const char* bytes, std::size_t size);
  // Writes up to `count` copies of the character `c` to the output, in the
  // way the platform moves long runs of one byte fastest. Its count is 64
  // bits wide on every target, so that a binding that takes a whole run at
  // once can say so in one call where ptrdiff_t has 32 bits.
  std::int64_t (*write_repeated)(void* context, char c, std::uint64_t count);
  std::ptrdiff_t (*write_diagnostic)(void* context, const char* bytes, std::size_t size);
  // Whole seconds on a clock that never steps backwards, at least 0; -1
  // when the clock cannot be read.
  std::int64_t (*clock_seconds)(void* context);
  void* context;
};

struct ConsoleMode {
  bool immediate;         // every text reaches the reader at once (a terminal)
  TextEncoding encoding;  // the form every text is written in
};

// Points the console at `io`, dropping anything held from an earlier use.
void console_open(const ConsoleIo& io, ConsoleMode mode);

// Write a text, filling its placeholders in order; a placeholder with no
// value given is filled with 0.
void console_write(const ConsoleText& text);
void console_write(const ConsoleText& text, std::int32_t value);
void console_write(const ConsoleText& text, std::int32_t first, std::int32_t second);

// Values for a text with two placeholders.
struct ValuePair {
  std::int32_t first;
  std::int32_t second;
};

// Writes `text`, which has two placeholders, once for each of the `count`
// pairs at `values`, as that many calls of console_write would.
// REQUIRES: no piece of `text` is longer than kTextPadding.
void console_write_each(const ConsoleText& text, const ValuePair* values, std::size_t count);

// Writes `count` copies of the ASCII character `c`. At a terminal the run
// goes to ConsoleIo::write_repeated whole, whatever its length.
void console_write_repeated(char c, std::uint64_t count);

// True once a write to the output has failed; later output is dropped.
// Only tests ask: the program learns of a failure from console_close.
bool console_has_failed();

// Reads a decimal number as "%d" does: skips white space, line ends
// included, takes an optional sign and ASCII digits. Gives 0 when no digit
// follows. A value from -2147483648 to 4294967295 is taken exactly, from
// 2147483648 up as its signed 32-bit form (4294967295 gives -1); beyond
// that range the value saturates at the nearer end.
std::int32_t console_read_number();

// Drops the input read ahead and not yet used; from a file that gives input
// back (ConsoleIo::give_back_input), only the rest of the current line, its
// line end included, reading on to it if need be.
void console_drop_read_ahead();

// Waits for one more line of input (at its end, returns at once), taking in
// what one read of the input gives, so that the line that ended the wait is
// not left behind. From a file that gives input back it takes one
// character, and then gives back the rest of the last read.
void console_wait_for_line();

// The console's clock, in whole seconds; -1 when it cannot be read.
std::int64_t console_clock_seconds();

// Writes what is still held. Returns true when every byte of output was
// written; otherwise reports the failure in one line and returns false.
bool console_close();

// Writes the output still held, then a line naming `reason`.
// console_abandon_run (standard_console.h), the same on every platform,
// ends the run after it.
void console_abandon(const char* reason);

#endif  // ZORKAM_CONSOLE_CONSOLE_H_
