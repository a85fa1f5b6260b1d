// The program's console: standard input, standard output and the line that
// reports a failure, for the one run of the process.
//
// Only this layer knows about file descriptors, buffering and encodings; the
// dialogue and the sweeps hand it texts and numbers. Output to a terminal goes
// out text by text; to files and pipes it is held in a buffer and written
// when the buffer fills, before every read of input, and when the console is
// closed. Once a write fails, later output is dropped and the failure is
// reported by console_close.

#ifndef ZORKAM_CONSOLE_CONSOLE_H_
#define ZORKAM_CONSOLE_CONSOLE_H_

#include <cstddef>
#include <cstdint>

#include "console/console_text.h"

// Where the console's bytes come from and go to. Each call moves at most
// `size` bytes and returns how many it moved, 0 at the end of input, or -1
// with errno set, as read(2) and write(2) do; the console retries calls that
// fail with EINTR and continues short writes.
struct ConsoleIo {
  std::ptrdiff_t (*read_input)(void* context, char* buffer, std::size_t size);
  std::ptrdiff_t (*write_output)(void* context, const char* bytes, std::size_t size);
  std::ptrdiff_t (*write_diagnostic)(void* context, const char* bytes, std::size_t size);
  void* context;
};

struct ConsoleMode {
  bool immediate;  // every text reaches the reader at once (a terminal)
  bool utf8;       // texts in UTF-8 rather than Shift_JIS
};

// Points the console at `io`, dropping anything held from an earlier use.
void console_open(const ConsoleIo& io, ConsoleMode mode);

// Points the console at file descriptors 0, 1 and 2. Output is immediate
// when standard output is a terminal, and then in UTF-8 when the locale's
// character set is UTF-8; everywhere else the texts are Shift_JIS.
void console_open_standard();

// Write a text, filling its placeholders in order; a placeholder with no
// value given is filled with 0.
void console_write(const ConsoleText& text);
void console_write(const ConsoleText& text, std::int32_t value);
void console_write(const ConsoleText& text, std::int32_t first, std::int32_t second);

// Writes `count` copies of the ASCII character `c`.
void console_write_repeated(char c, std::uint64_t count);

// True once a write to the output has failed; later output is dropped.
bool console_has_failed();

// Reads a decimal number as "%d" does: skips white space, line ends
// included, takes an optional sign and ASCII digits. Gives 0 when no digit
// follows; saturates at the limits of a signed 32-bit value.
std::int32_t console_read_number();

// Drops the input read ahead and not yet used.
void console_drop_read_ahead();

// Waits for one more line of input (at its end, returns at once), taking in
// what one read of the input gives, so that the line that ended the wait is
// not left behind.
void console_wait_for_line();

// Writes what is still held. Returns true when every byte of output was
// written; otherwise reports the failure in one line and returns false.
bool console_close();

// Ends the run at once with exit status 1, after writing the output still
// held and a line naming `reason`.
[[noreturn]] void console_abandon_run(const char* reason);

#endif  // ZORKAM_CONSOLE_CONSOLE_H_
