// The floor for long runs of one byte through a pipe: writes COUNT dots to
// standard output, which must be a pipe, by handing the kernel the same
// read-only pages again and again with vmsplice(2). The writer copies
// nothing, so what is left is the pipe and the reader's own copying; the
// verbose output of zorkam is measured against it (tools/bench/verbose_pipe.sh).
//
// Usage: pipe_floor COUNT [PIPE_BYTES]   (PIPE_BYTES: the size the pipe is
// grown to, default 1 MiB, the most an ordinary user may ask for)
//
// Stand-alone on purpose: it shares no code with the program it measures.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kRunBytes = 64 * 1024;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "pipe_floor: %s: %s\n", what, std::strerror(errno));
  std::exit(EXIT_FAILURE);
}

bool read_count(const char* text, std::uint64_t* count) {
  char* end = nullptr;
  errno = 0;
  *count = std::strtoull(text, &end, 10);
  return errno == 0 && end != text && *end == '\0';
}

// A run of dots in pages of its own, read-only once filled: the pipe holds
// references to these pages until the reader has copied them out.
void* make_run() {
  void* pages =
      mmap(nullptr, kRunBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) fail("mmap");
  std::memset(pages, '.', kRunBytes);
  if (mprotect(pages, kRunBytes, PROT_READ) != 0) fail("mprotect");
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t count = 0;
  std::uint64_t pipe_bytes = 1024 * 1024;
  if (argc < 2 || argc > 3 || !read_count(argv[1], &count) ||
      (argc == 3 && !read_count(argv[2], &pipe_bytes))) {
    std::fprintf(stderr, "usage: pipe_floor COUNT [PIPE_BYTES]\n");
    return 2;
  }
  if (fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(pipe_bytes)) < 0) fail("F_SETPIPE_SZ");
  void* const run = make_run();
  // As many views of the run as the pipe holds, offered in one call.
  constexpr std::size_t kMostPieces = 1024;  // the kernel's limit (UIO_MAXIOV)
  const std::size_t piece_count =
      std::clamp<std::size_t>(static_cast<std::size_t>(pipe_bytes / kRunBytes), 1, kMostPieces);
  static iovec pieces[kMostPieces];
  while (count > 0) {
    std::size_t used = 0;
    for (std::uint64_t left = count; used < piece_count && left > 0; ++used) {
      const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(left, kRunBytes));
      pieces[used] = iovec{run, size};
      left -= size;
    }
    const ssize_t moved = vmsplice(STDOUT_FILENO, pieces, used, 0);
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) fail("vmsplice");
    count -= static_cast<std::uint64_t>(moved);
  }
  return 0;
}
