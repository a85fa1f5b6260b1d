// The clock that times an analysis.

#ifndef ZORKAM_CONSOLE_CLOCK_H_
#define ZORKAM_CONSOLE_CLOCK_H_

#include <cstdint>

// Whole seconds on a clock that never steps backwards, so that the
// difference of two readings is never negative.
std::int64_t clock_seconds();

#endif  // ZORKAM_CONSOLE_CLOCK_H_
