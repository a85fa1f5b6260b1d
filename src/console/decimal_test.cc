#include "console/decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The decimal as put_decimal writes it, into a buffer that shows any byte
// written past kLongestDecimal.
std::string decimal_of(std::int32_t value) {
  char buffer[kLongestDecimal + 8];
  std::fill(std::begin(buffer), std::end(buffer), '#');
  const char* end = put_decimal(buffer, value);
  for (std::size_t i = kLongestDecimal; i < sizeof buffer; ++i) {
    EXPECT_EQ('#', buffer[i]) << "byte " << i << " written for " << value;
  }
  return std::string(static_cast<const char*>(buffer), end);
}

TEST(Decimal, WritesWhatToStringWrites) {
  std::vector<std::int64_t> values;
  for (std::int64_t v = -20000; v <= 20000; ++v) values.push_back(v);
  // Each number of digits, at both of its ends, and zeros inside.
  for (std::int64_t power = 10; power <= 1000000000; power *= 10) {
    for (const std::int64_t v : {power - 1, power, power + 1, 2 * power - 1, 10 * power / 3}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  for (const std::int64_t v : {100000001LL, 100010001LL, 1000000001LL, 2000000000LL, 2147483647LL,
                               -2147483647LL, -2147483648LL}) {
    values.push_back(v);
  }
  // A stride over the whole range.
  for (std::int64_t v = INT32_MIN; v <= INT32_MAX; v += 999983) values.push_back(v);
  for (const std::int64_t v : values) {
    if (v < INT32_MIN || v > INT32_MAX) continue;
    const auto value = static_cast<std::int32_t>(v);
    ASSERT_EQ(std::to_string(value), decimal_of(value));
  }
}

}  // namespace
