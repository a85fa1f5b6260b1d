// A console pointed at memory, for tests: input handed out read by read,
// output and diagnostics collected, and faults that can be switched on.

#ifndef ZORKAM_TESTS_MEMORY_CONSOLE_H_
#define ZORKAM_TESTS_MEMORY_CONSOLE_H_

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "console/console.h"

struct MemoryConsole {
  // Each read hands out (the rest of) the front piece, at most what it asks
  // for, as a terminal hands out one line per read. An empty piece is one
  // end of input; once all pieces are used, every read is an end of input.
  std::deque<std::string> reads;
  std::string output;
  std::string diagnostic;

  // Faults: writes fail with this errno once `writes_before_failure` writes
  // have gone through (0: no failure); every call of the kinds switched on
  // here first fails once with EINTR; writes take at most this many bytes.
  int write_errno = 0;
  std::size_t writes_before_failure = 0;
  bool interrupt_calls = false;
  std::size_t most_bytes_per_write = 0;
  int read_errno = 0;  // every read fails with this errno (0: none)

  // What happened: how many read calls were made, and how much output had
  // been written when each was made; the size of each successful write;
  // how many write calls reached the output, failed ones included (calls
  // failed with EINTR by `interrupt_calls` are not counted).
  std::size_t read_calls = 0;
  std::vector<std::size_t> output_at_read;
  std::vector<std::size_t> write_sizes;
  std::size_t write_calls = 0;

  bool interrupted_last = false;
};

// Points the process-wide console at `memory`.
void open_memory_console(MemoryConsole* memory, ConsoleMode mode = ConsoleMode{false, false});

#endif  // ZORKAM_TESTS_MEMORY_CONSOLE_H_
