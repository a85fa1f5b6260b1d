// Stands in for malloc(3) in the program, loaded with LD_PRELOAD, so that a
// test can run the program out of memory at a call of its choice, the same
// call on every run. Set in the environment:
//   ZORKAM_MALLOC_FAIL_AFTER=n  every call after the first n returns null,
//                               with errno ENOMEM
// Otherwise each call is the C library's own malloc.
//
// Only malloc is replaced. calloc, realloc and free stay the C library's,
// and they share one heap with __libc_malloc, so every block is given back
// where it came from, whoever obtained it. The dynamic loader obtains its
// own memory before this library is bound, and under LC_ALL=C the C library
// calls malloc for nothing before main: the calls counted are the program's.

#include <cerrno>
#include <cstddef>
#include <cstdlib>

// The C library's malloc under its own name: reaching it through
// dlsym(RTLD_NEXT, ...) would itself allocate, from inside malloc.
extern "C" void* __libc_malloc(std::size_t size) noexcept;

namespace {

// The program has one thread.
long calls = 0;

}  // namespace

extern "C" void* malloc(std::size_t size) noexcept {
  ++calls;
  const char* fail_after = std::getenv("ZORKAM_MALLOC_FAIL_AFTER");
  if (fail_after != nullptr && calls > std::atol(fail_after)) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}
