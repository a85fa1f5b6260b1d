#include "tests/support/console_fake.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

ConsoleFake* from(void* context) { return static_cast<ConsoleFake*>(context); }

// Whether this write fails, and how; -1 or 0 when it does, else 1.
std::ptrdiff_t failure_of_this_write(ConsoleFake* fake) {
  const bool failing = fake->write_errno != 0 || fake->failure_takes_nothing;
  if (!failing || fake->write_sizes.size() < fake->writes_before_failure) return 1;
  fake->write_failed = true;
  if (fake->failure_takes_nothing) return 0;
  errno = fake->write_errno;
  return -1;
}

// Takes up to `size` bytes made by `put(out, count)` into the output.
template <typename Put>
std::ptrdiff_t take(ConsoleFake* fake, std::uint64_t size, Put put) {
  if (fake_call_interrupted(fake)) return -1;
  ++fake->write_calls;
  const std::ptrdiff_t failure = failure_of_this_write(fake);
  if (failure <= 0) return failure;
  if (fake->most_bytes_per_write != 0)
    size = std::min<std::uint64_t>(size, fake->most_bytes_per_write);
  const auto taken = static_cast<std::size_t>(size);
  if (taken > kMostFakeOutput - fake->output.size()) {
    std::fprintf(stderr,
                 "console fake: the output would pass %zu bytes, its bound: the program "
                 "wrote more than any test's case can\n",
                 kMostFakeOutput);
    std::abort();
  }
  put(&fake->output, taken);
  fake->write_sizes.push_back(taken);
  return static_cast<std::ptrdiff_t>(taken);
}

std::ptrdiff_t write_fake(void* context, const char* bytes, std::size_t size) {
  return take(from(context), size,
              [bytes](std::string* out, std::size_t taken) { out->append(bytes, taken); });
}

std::int64_t write_repeated_fake(void* context, char c, std::uint64_t count) {
  return take(from(context), count,
              [c](std::string* out, std::size_t taken) { out->append(taken, c); });
}

std::ptrdiff_t write_diagnostic_fake(void* context, const char* bytes, std::size_t size) {
  from(context)->diagnostic.append(bytes, size);
  return static_cast<std::ptrdiff_t>(size);
}

std::int64_t fake_clock(void* context) {
  ConsoleFake* fake = from(context);
  fake->clock_now += fake->clock_step;
  return fake->clock_now;
}

}  // namespace

bool fake_call_interrupted(ConsoleFake* fake) {
  if (!fake->interrupt_calls) return false;
  fake->interrupted_last = !fake->interrupted_last;
  if (fake->interrupted_last) errno = EINTR;
  return fake->interrupted_last;
}

void open_console_fake(ConsoleFake* fake, FakeReader read, ConsoleMode mode,
                       FakeGiveBack give_back) {
  console_open(ConsoleIo{read, give_back, write_fake, write_repeated_fake, write_diagnostic_fake,
                         fake_clock, fake},
               mode);
}

std::ptrdiff_t read_nothing(void* /*context*/, char* /*buffer*/, std::size_t /*size*/) { return 0; }

std::int64_t clock_at_zero(void* /*context*/) { return 0; }
