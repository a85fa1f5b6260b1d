// A console pointed at memory, for the unit tests: input handed out read by
// read from a list of pieces, on the shared fake (tests/support/console_fake.h) for
// output, faults and the clock.

#ifndef ZORKAM_TESTS_SUPPORT_MEMORY_CONSOLE_H_
#define ZORKAM_TESTS_SUPPORT_MEMORY_CONSOLE_H_

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/support/console_fake.h"

struct MemoryConsole : ConsoleFake {
  // Each read hands out (the rest of) the front piece, at most what it asks
  // for, as a terminal hands out one line per read. An empty piece is one
  // end of input; once all pieces are used, every read is an end of input.
  std::deque<std::string> reads;
  int read_errno = 0;  // when not 0, every read fails with this errno
  // The input is a file that takes back what a run leaves: the bytes given
  // back go to the front of `reads`, where the next read finds them.
  bool is_shared_file = false;

  // How many read calls were made, and how much output had been written
  // when each was made.
  std::size_t read_calls = 0;
  std::vector<std::size_t> output_at_read;
  std::size_t give_back_calls = 0;
};

// Points the process-wide console at `memory`.
void open_memory_console(MemoryConsole* memory,
                         ConsoleMode mode = ConsoleMode{false, TextEncoding::shift_jis});

#endif  // ZORKAM_TESTS_SUPPORT_MEMORY_CONSOLE_H_
