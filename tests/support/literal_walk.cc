#include "tests/support/literal_walk.h"

#include "console/console.h"
#include "search/found_pairs.h"
#include "search/sweep_texts.h"

// The factors are counted in 64 bits so that a bound of n = 2^32 - 1 ends
// the rows instead of wrapping around.

std::int32_t literal_standard_walk(std::uint32_t n, std::uint32_t first_start,
                                   std::uint32_t second_start) {
  std::uint64_t a = first_start;
  std::uint64_t b = second_start;
  int d = 0;
  std::int32_t count = 0;
  if (a > n) return count;
  while (d == 0) {
    std::uint64_t e = a * b;
    for (; b <= n; ++b, e += a) {
      if (e == n && a != 1 && b != 1) {
        const auto x = static_cast<std::uint32_t>(a);
        const auto y = static_cast<std::uint32_t>(b);
        d = register_has_mirror(x, y);
        register_record(x, y);
        if (d == 0) {
          console_write(kMatchLine, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
          ++count;
        }
      }
    }
    ++a;
    b = 0;
    if (a > n) break;
  }
  return count;
}

std::int32_t literal_verbose_walk(std::uint32_t n, std::uint32_t first_start,
                                  std::uint32_t second_start) {
  std::int32_t count = 0;
  std::uint64_t b = second_start;
  for (std::uint64_t a = first_start; a <= n; ++a, b = 0) {
    std::uint64_t e = a * b;
    for (; b <= n; ++b, e += a) {
      console_write_repeated('.', 1);
      if (e == n && a != 1 && b != 1) {
        const auto x = static_cast<std::uint32_t>(a);
        const auto y = static_cast<std::uint32_t>(b);
        register_has_mirror(x, y);
        register_record(x, y);
        console_write(kVerboseMatchLine, static_cast<std::int32_t>(x),
                      static_cast<std::int32_t>(y));
        ++count;
      }
    }
  }
  return count;
}
