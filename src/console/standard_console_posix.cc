// The console binding for POSIX systems: descriptors 0, 1 and 2, isatty(3),
// the locale variables, long runs handed to a pipe as they are (on Linux),
// input that a regular file takes back, and CLOCK_MONOTONIC.
//
// The descriptors are the parent's, shared with it and with their other
// users, and so are their flags, which are not this program's to change.
// One left non-blocking (O_NONBLOCK) makes a call that would wait fail with
// EAGAIN instead: such a call is made again once poll(2) says that the
// descriptor is ready, so that every byte is still read and written.

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/locale_charset.h"
#include "console/standard_console.h"

namespace {

// Long runs of one byte go out in pieces as large as the engine's output
// buffer, whose multiples the engine hands over as runs.
constexpr std::size_t kRunCapacity = kConsoleBufferSize;

bool would_wait(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Makes `call`, a read or write of `fd` that returns as read(2) does, until
// it no longer fails for want of input or room, waiting for `ready` (POLLIN
// or POLLOUT) in between. An interrupted wait returns -1 with EINTR, which
// the console retries.
template <typename Call>
std::ptrdiff_t when_ready(int fd, decltype(pollfd::events) ready, Call call) {
  for (;;) {
    const std::ptrdiff_t done = call();
    if (done >= 0 || !would_wait(errno)) return done;
    pollfd watched{fd, ready, 0};
    if (poll(&watched, 1, -1) < 0) return -1;
  }
}

std::ptrdiff_t read_standard_input(void* /*context*/, char* buffer, std::size_t size) {
  return when_ready(STDIN_FILENO, POLLIN, [=] { return read(STDIN_FILENO, buffer, size); });
}

// A regular file's offset is shared with whoever reads it next, such as
// the next command of `{ zorkam; zorkam; } < numbers`: it is put back just
// after what the run used, as head(1) and the shell's read leave it.
void give_back_to_file(void* /*context*/, const char* /*read*/, std::size_t size,
                       std::size_t used) {
  if (used < size) lseek(STDIN_FILENO, -static_cast<off_t>(size - used), SEEK_CUR);
}

bool input_is_regular_file() {
  struct stat status {};
  return fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode);
}

std::ptrdiff_t write_to(int fd, const char* bytes, std::size_t size) {
  return when_ready(fd, POLLOUT, [=] { return write(fd, bytes, size); });
}

std::ptrdiff_t write_standard_output(void* /*context*/, const char* bytes, std::size_t size) {
  return write_to(STDOUT_FILENO, bytes, size);
}

// A run of `c` to write from, refilled when another character is asked for:
// write(2) copies what it is given, so the run may change between writes.
const char* copied_run_of(char c) {
  static char run[kRunCapacity];
  if (run[0] != c) std::memset(run, c, sizeof run);
  return run;
}

std::ptrdiff_t write_run(char c, std::uint64_t count) {
  const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(count, kRunCapacity));
  return write_to(STDOUT_FILENO, copied_run_of(c), size);
}

#ifdef __linux__

// A pipe that holds just one piece makes the program and its reader take
// turns, each idle while the other copies; a larger one lets them overlap and
// takes more pieces in one call. 1 MiB is the most an ordinary user may ask
// for (/proc/sys/fs/pipe-max-size); when that is refused, smaller sizes down
// to two pieces are tried.
constexpr int kLargestPipeRoom = 1024 * 1024;
constexpr int kSmallestPipeRoom = 2 * kRunCapacity;
constexpr std::size_t kMostPieces = kLargestPipeRoom / kRunCapacity;

// Long runs into a pipe are handed over with vmsplice(2): the pipe takes
// references to the run's own pages, and the reader copies out of them,
// possibly long after the call has returned. So those pages never change
// once filled: they hold the first character that a long run asks for and
// are made read-only; long runs of any other character are written.
enum class RunWay { undecided, handed_over, written };

struct HandedRun {
  RunWay way;
  char c;              // the character of `pages`
  const char* pages;   // kRunCapacity copies of c, read-only
  std::size_t pieces;  // the most copies of `pages` one call offers: the pipe's room
};

HandedRun handed_run{RunWay::undecided, '\0', nullptr, 0};

// Grows the pipe on standard output and returns its room in bytes, or -1
// when standard output is no pipe.
int grow_output_pipe() {
  const int room = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
  if (room < 0) return -1;
  for (int asked = kLargestPipeRoom; asked > room && asked >= kSmallestPipeRoom; asked /= 2) {
    const int grown = fcntl(STDOUT_FILENO, F_SETPIPE_SZ, asked);
    if (grown > 0) return grown;
  }
  return room;
}

// On a descriptor open for reading only, vmsplice(2) would move bytes the
// other way, from the pipe into the run. Such outputs are written. A
// non-blocking pipe takes the hand-over: vmsplice(2) waits for room
// whatever O_NONBLOCK says, and where a kernel follows the flag there too,
// the call fails with EAGAIN and write(2) takes over.
bool output_takes_hand_over() {
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// kRunCapacity copies of `c` in pages of their own, read-only once filled;
// nullptr when they cannot be had.
const char* make_read_only_run(char c) {
  void* pages =
      mmap(nullptr, kRunCapacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
  std::memset(pages, c, kRunCapacity);
  if (mprotect(pages, kRunCapacity, PROT_READ) != 0) {
    munmap(pages, kRunCapacity);
    return nullptr;
  }
  return static_cast<const char*>(pages);
}

// Chosen once, at the first long run: standard output stays what it is.
void choose_run_way(char c) {
  handed_run.way = RunWay::written;
  const int room = grow_output_pipe();
  if (room < 0 || !output_takes_hand_over()) return;
  handed_run.pages = make_read_only_run(c);
  if (handed_run.pages == nullptr) return;
  handed_run.c = c;
  handed_run.pieces =
      std::clamp<std::size_t>(static_cast<std::size_t>(room) / kRunCapacity, 1, kMostPieces);
  handed_run.way = RunWay::handed_over;
}

// Offers the pipe up to `count` bytes of the run, at most its room, as
// repeated views of the same pages.
std::ptrdiff_t hand_over_run(std::uint64_t count) {
  iovec pieces[kMostPieces];
  std::size_t used = 0;
  for (; used < handed_run.pieces && count > 0; ++used) {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(count, kRunCapacity));
    pieces[used] = iovec{const_cast<char*>(handed_run.pages), size};
    count -= size;
  }
  return vmsplice(STDOUT_FILENO, pieces, used, 0);
}

std::int64_t write_repeated_output(void* /*context*/, char c, std::uint64_t count) {
  if (handed_run.way == RunWay::undecided) choose_run_way(c);
  if (handed_run.way == RunWay::handed_over && c == handed_run.c) {
    const std::ptrdiff_t moved = hand_over_run(count);
    if (moved >= 0 || errno == EINTR) return moved;
    // A failed call moved nothing: write(2) takes over from the same byte,
    // and reports a failure of the output as it always does.
    handed_run.way = RunWay::written;
  }
  return write_run(c, count);
}

#else

std::int64_t write_repeated_output(void* /*context*/, char c, std::uint64_t count) {
  return write_run(c, count);
}

#endif  // __linux__

std::ptrdiff_t write_standard_error(void* /*context*/, const char* bytes, std::size_t size) {
  return write_to(STDERR_FILENO, bytes, size);
}

std::int64_t monotonic_seconds(void* /*context*/) {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return -1;
  return static_cast<std::int64_t>(now.tv_sec);
}

}  // namespace

void console_open_standard() {
  const ConsoleIo io{read_standard_input,
                     input_is_regular_file() ? give_back_to_file : nullptr,
                     write_standard_output,
                     write_repeated_output,
                     write_standard_error,
                     monotonic_seconds,
                     nullptr};
  const bool terminal = isatty(STDOUT_FILENO) == 1;
  // Files and pipes always get Shift_JIS, the program's own format; only a
  // terminal's texts follow the locale.
  const TextEncoding encoding =
      terminal
          ? terminal_encoding(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"))
          : TextEncoding::shift_jis;
  console_open(io, ConsoleMode{terminal, encoding});
}
