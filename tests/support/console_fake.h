// What the console fakes of the tests and of the fuzzers share: output and
// diagnostics kept in memory, a clock that moves a set step at every
// reading, and the faults of the writes, with one convention for each.
//
// A fake embeds a ConsoleFake and supplies its own reader of input; see
// tests/support/memory_console.h and fuzz/scripted_console.h.

#ifndef ZORKAM_TESTS_SUPPORT_CONSOLE_FAKE_H_
#define ZORKAM_TESTS_SUPPORT_CONSOLE_FAKE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"

// The most output a fake takes, just above the most a test writes (a run of
// 5 MiB of dots): a program that writes without end is stopped there, the
// fake saying so on standard error and aborting the test program, rather
// than fill the memory until the time limit and then print it all in the
// test's failure.
constexpr std::size_t kMostFakeOutput = std::size_t{6} << 20;

struct ConsoleFake {
  std::string output;
  std::string diagnostic;

  // Write faults. Once `writes_before_failure` writes have gone through,
  // every write fails: with -1 and `write_errno`, or, when
  // `failure_takes_nothing`, by returning 0. With write_errno 0 and
  // failure_takes_nothing false, writes never fail.
  int write_errno = 0;
  bool failure_takes_nothing = false;
  std::size_t writes_before_failure = 0;
  std::size_t most_bytes_per_write = 0;  // 0: no limit
  // Every call, read or write, first fails once with EINTR.
  bool interrupt_calls = false;

  // Each clock reading is this many seconds after the one before.
  std::int64_t clock_step = 0;

  // What happened: every write call that reached the output, failed ones
  // included (calls failed with EINTR by `interrupt_calls` are not
  // counted), and the size of each that went through.
  std::size_t write_calls = 0;
  std::vector<std::size_t> write_sizes;
  bool write_failed = false;

  bool interrupted_last = false;
  std::int64_t clock_now = 1000;
};

// Reads input for the fake at `context`, a ConsoleFake*, as read(2) does.
using FakeReader = std::ptrdiff_t (*)(void* context, char* buffer, std::size_t size);
// Takes input back, as ConsoleIo::give_back_input does.
using FakeGiveBack = void (*)(void* context, const char* read, std::size_t size, std::size_t used);

// Points the process-wide console at `fake`, with input from `read`, given
// back through `give_back` when it is not null.
void open_console_fake(ConsoleFake* fake, FakeReader read, ConsoleMode mode,
                       FakeGiveBack give_back = nullptr);

// True, with errno set to EINTR, when this call is to fail as interrupted.
bool fake_call_interrupted(ConsoleFake* fake);

// Stubs for a ConsoleIo made by hand: an input that is at its end at once,
// and a clock that never moves.
std::ptrdiff_t read_nothing(void* context, char* buffer, std::size_t size);
std::int64_t clock_at_zero(void* context);

#endif  // ZORKAM_TESTS_SUPPORT_CONSOLE_FAKE_H_
