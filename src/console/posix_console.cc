// The console binding for POSIX systems: descriptors 0, 1 and 2, isatty(3),
// the locale variables, a pipe grown for long runs, CLOCK_MONOTONIC and
// exit(3).

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/locale_charset.h"
#include "console/standard_console.h"

namespace {

// Long runs of one byte go out in writes of this size.
constexpr std::size_t kRunCapacity = 64 * 1024;

std::ptrdiff_t read_standard_input(void* /*context*/, char* buffer, std::size_t size) {
  return read(STDIN_FILENO, buffer, size);
}

std::ptrdiff_t write_standard_output(void* /*context*/, const char* bytes, std::size_t size) {
  return write(STDOUT_FILENO, bytes, size);
}

// A fixed run of `c`, refilled only when another character is asked for.
const char* run_of(char c) {
  static char run[kRunCapacity];
  if (run[0] != c) std::memset(run, c, sizeof run);
  return run;
}

std::ptrdiff_t write_repeated_output(void* /*context*/, char c, std::uint64_t count) {
  const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(count, kRunCapacity));
  return write(STDOUT_FILENO, run_of(c), size);
}

std::ptrdiff_t write_standard_error(void* /*context*/, const char* bytes, std::size_t size) {
  return write(STDERR_FILENO, bytes, size);
}

std::int64_t monotonic_seconds(void* /*context*/) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec);
}

// A pipe that holds just one of the large writes of a long run makes the
// program and its reader take turns, each idle while the other copies; with
// room for two they overlap. When standard output is no pipe, or the pipe
// cannot grow, nothing changes.
void make_room_in_output_pipe() {
#ifdef F_SETPIPE_SZ
  constexpr int kPipeRoom = 2 * kRunCapacity;
  const int capacity = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
  if (capacity > 0 && capacity < kPipeRoom) fcntl(STDOUT_FILENO, F_SETPIPE_SZ, kPipeRoom);
#endif
}

}  // namespace

void console_open_standard() {
  const ConsoleIo io{read_standard_input,  write_standard_output, write_repeated_output,
                     write_standard_error, monotonic_seconds,     nullptr};
  const bool terminal = isatty(STDOUT_FILENO) == 1;
  const bool utf8 = terminal && locale_is_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                               std::getenv("LANG"));
  if (!terminal) make_room_in_output_pipe();
  console_open(io, ConsoleMode{terminal, utf8});
}

void console_abandon_run(const char* reason) {
  console_abandon(reason);
  std::exit(EXIT_FAILURE);
}
