/*
 * Drops the nanoseconds of the monotonic clock: 5.9 s reads 5.
 */
#include "console/clock.h"

#include <time.h>

std::int64_t clock_seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec);
}
