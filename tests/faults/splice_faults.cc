// Stands in for vmsplice(2) in the program, loaded with LD_PRELOAD, so that
// a test can make the kernel's rarer answers happen when it likes. Set in the
// environment:
//   ZORKAM_SPLICE_FAIL_AFTER=n  every call after the first n fails, with the
//                               errno ZORKAM_SPLICE_ERRNO (default ENOSYS, as
//                               on a kernel without the call)
//   ZORKAM_SPLICE_PARTIAL=1     each call moves only the start of the first
//                               piece, of a different, uneven size each time
//   ZORKAM_SPLICE_EINTR=1       every second call is interrupted
//   ZORKAM_SPLICE_NONBLOCK=1    a call on a descriptor with O_NONBLOCK does
//                               not wait for room, as on a kernel that
//                               follows that flag here too: a full pipe
//                               fails it with EAGAIN
// The calls that neither fail nor are interrupted reach the kernel.

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

long calls = 0;

bool is_set(const char* name) { return std::getenv(name) != nullptr; }

long number_in(const char* name, long otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::atol(value) : otherwise;
}

}  // namespace

extern "C" ssize_t vmsplice(int fd, const iovec* pieces, std::size_t count, unsigned int flags) {
  ++calls;
  if (is_set("ZORKAM_SPLICE_FAIL_AFTER") && calls > number_in("ZORKAM_SPLICE_FAIL_AFTER", 0)) {
    errno = static_cast<int>(number_in("ZORKAM_SPLICE_ERRNO", ENOSYS));
    return -1;
  }
  if (is_set("ZORKAM_SPLICE_EINTR") && calls % 2 == 0) {
    errno = EINTR;
    return -1;
  }
  if (is_set("ZORKAM_SPLICE_NONBLOCK") && (fcntl(fd, F_GETFL) & O_NONBLOCK) != 0) {
    flags |= SPLICE_F_NONBLOCK;
  }
  if (is_set("ZORKAM_SPLICE_PARTIAL") && count > 0 && pieces[0].iov_len > 0) {
    iovec start = pieces[0];
    start.iov_len = static_cast<std::size_t>(calls) * 7919 % start.iov_len + 1;
    return syscall(SYS_vmsplice, fd, &start, std::size_t{1}, flags);
  }
  return syscall(SYS_vmsplice, fd, pieces, count, flags);
}
