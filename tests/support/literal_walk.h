// The sweeps' walks stepped through one candidate pair at a time, exactly
// as they are described: the reference the fast sweeps are held to. Only
// usable for small numbers: it takes up to (n + 1)^2 steps.

#ifndef ZORKAM_TESTS_SUPPORT_LITERAL_WALK_H_
#define ZORKAM_TESTS_SUPPORT_LITERAL_WALK_H_

#include <cstdint>

// Both write through the console and record into the register as the
// sweeps do, but without the elapsed-time line, and return the count.
std::int32_t literal_standard_walk(std::uint32_t n, std::uint32_t first_start,
                                   std::uint32_t second_start);
std::int32_t literal_verbose_walk(std::uint32_t n, std::uint32_t first_start,
                                  std::uint32_t second_start);

#endif  // ZORKAM_TESTS_SUPPORT_LITERAL_WALK_H_
