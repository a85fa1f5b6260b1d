// The console of the process itself. Each platform has one binding that
// implements this header (posix_console.cc here): the only code that knows
// the operating system's descriptors, terminals, locale, clock and how a
// process ends.

#ifndef ZORKAM_CONSOLE_STANDARD_CONSOLE_H_
#define ZORKAM_CONSOLE_STANDARD_CONSOLE_H_

// Points the console at the process's standard input, output and error and
// at a monotonic clock. Output is immediate when standard output is a
// terminal, and then in UTF-8 when the user's locale asks for it; everywhere
// else the texts are Shift_JIS.
void console_open_standard();

// Ends the run at once with exit status 1, after writing the output still
// held and a line naming `reason`.
[[noreturn]] void console_abandon_run(const char* reason);

#endif  // ZORKAM_CONSOLE_STANDARD_CONSOLE_H_
