// The console of the process itself. Each platform has one binding that
// implements console_open_standard (standard_console_<platform>.cc, which
// the build chooses): the only code that knows the operating system's
// descriptors, terminals, locale and clock. console_abandon_run is the same
// on every platform (standard_console.cc).

#ifndef ZORKAM_CONSOLE_STANDARD_CONSOLE_H_
#define ZORKAM_CONSOLE_STANDARD_CONSOLE_H_

// Points the console at the process's standard input, output and error and
// at a monotonic clock. Output is immediate when standard output is a
// terminal (a console window on Windows). There the texts take the
// terminal's own encoding: on POSIX the one its locale asks for, UTF-8,
// EUC-JP or Shift_JIS (terminal_encoding), on Windows UTF-16 at every
// console.
// Files and pipes always get Shift_JIS.
void console_open_standard();

// Ends the run at once with exit status 1, after writing the output still
// held and a line naming `reason`.
[[noreturn]] void console_abandon_run(const char* reason);

#endif  // ZORKAM_CONSOLE_STANDARD_CONSOLE_H_
