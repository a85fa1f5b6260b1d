// Stands in for the clocks in the program, loaded with LD_PRELOAD.
//
// The calendar clock steps, as if the system's time were set back an hour
// while the program runs: the first reading is the true time, and every
// later one is an hour earlier. clock_gettime(2) of the realtime clocks,
// time(2) and gettimeofday(2) count as readings of the one calendar clock
// and step alike.
//
// The monotonic clocks are the C library's own, unless ZORKAM_CLOCK_FAILS
// is set in the environment: then the readings it names fail with EINVAL,
// "first" the first, "later" every one after it, "all" every one. A failed
// call leaves in its timespec a time that is none, a different one each
// call, as it may: POSIX leaves it unspecified.

#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr time_t kStep = -3600;

// The program has one thread.
long readings = 0;
long monotonic_readings = 0;

using ClockGettime = int (*)(clockid_t, timespec*);
// The C library's own, found at the first call. Not a static local: its
// guard would bring in libstdc++, which the program does not load.
ClockGettime library_clock_gettime = nullptr;

int true_clock_gettime(clockid_t clock, timespec* now) {
  if (library_clock_gettime == nullptr) {
    library_clock_gettime = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
  }
  return library_clock_gettime(clock, now);
}

bool is_calendar_clock(clockid_t clock) {
  return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE ||
         clock == CLOCK_REALTIME_ALARM || clock == CLOCK_TAI;
}

// The calendar clock's time now, as this stand-in lets it step.
int calendar_now(clockid_t clock, timespec* now) {
  const int result = true_clock_gettime(clock, now);
  if (result == 0 && readings++ > 0) now->tv_sec += kStep;
  return result;
}

bool is_monotonic_clock(clockid_t clock) {
  return clock == CLOCK_MONOTONIC || clock == CLOCK_MONOTONIC_RAW ||
         clock == CLOCK_MONOTONIC_COARSE || clock == CLOCK_BOOTTIME;
}

// Whether the reading of a monotonic clock counted `reading` (from 1) is to
// fail.
bool monotonic_reading_fails(long reading) {
  const char* fails = std::getenv("ZORKAM_CLOCK_FAILS");
  if (fails == nullptr) return false;
  if (std::strcmp(fails, "all") == 0) return true;
  return std::strcmp(fails, reading == 1 ? "first" : "later") == 0;
}

int monotonic_now(clockid_t clock, timespec* now) {
  const long reading = ++monotonic_readings;
  if (!monotonic_reading_fails(reading)) return true_clock_gettime(clock, now);
  *now = timespec{reading * 1000003, 0};
  errno = EINVAL;
  return -1;
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* now) noexcept {
  if (is_calendar_clock(clock)) return calendar_now(clock, now);
  if (is_monotonic_clock(clock)) return monotonic_now(clock, now);
  return true_clock_gettime(clock, now);
}

extern "C" time_t time(time_t* seconds) noexcept {
  timespec now{};
  if (calendar_now(CLOCK_REALTIME, &now) != 0) return -1;
  if (seconds != nullptr) *seconds = now.tv_sec;
  return now.tv_sec;
}

extern "C" int gettimeofday(timeval* now, void* /*zone*/) noexcept {
  timespec precise{};
  const int result = calendar_now(CLOCK_REALTIME, &precise);
  if (result == 0) *now = timeval{precise.tv_sec, precise.tv_nsec / 1000};
  return result;
}
