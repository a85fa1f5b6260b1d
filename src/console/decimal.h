// Signed 32-bit values in decimal, for filling the texts' placeholders.

#ifndef ZORKAM_CONSOLE_DECIMAL_H_
#define ZORKAM_CONSOLE_DECIMAL_H_

#include <cstddef>
#include <cstdint>

// "-2147483648" is the longest value.
inline constexpr std::size_t kLongestDecimal = 11;

// Writes `value` in decimal at `out`, with a '-' when it is negative and no
// terminator, and returns the end of the digits. Digits are made four at a
// time, so the bytes after that end, within kLongestDecimal of `out`, may be
// overwritten too.
// REQUIRES: room for kLongestDecimal bytes at `out`.
char* put_decimal(char* out, std::int32_t value);

#endif  // ZORKAM_CONSOLE_DECIMAL_H_
