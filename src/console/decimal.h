// Signed 32-bit values in decimal, for filling the texts' placeholders.
//
// Digits are made four at a time from a table, so that a value takes a few
// instructions: the sweeps write one line with two values for every pair
// they report.

#ifndef ZORKAM_CONSOLE_DECIMAL_H_
#define ZORKAM_CONSOLE_DECIMAL_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// "-2147483648" is the longest value.
inline constexpr std::size_t kLongestDecimal = 11;

namespace decimal_detail {

// "0000" to "9999", and how many of each one's digits are leading zeros.
extern const std::array<char, 4 * 10000> kDigitQuads;
extern const std::array<std::uint8_t, 10000> kLeadingZeros;

// Writes the four digits of `quad` (below 10000), leading zeros included.
inline char* put_quad(char* out, std::uint32_t quad) {
  std::memcpy(out, &kDigitQuads[4 * quad], 4);
  return out + 4;
}

// Writes `quad` (below 10000) without leading zeros, one digit at least;
// all four bytes are written, so up to three past the end.
inline char* put_leading_quad(char* out, std::uint32_t quad) {
  const std::size_t zeros = kLeadingZeros[quad];
  std::memcpy(out, &kDigitQuads[4 * quad + zeros], 4);
  return out + 4 - zeros;
}

}  // namespace decimal_detail

// Writes `value` in decimal at `out`, with a '-' when it is negative and no
// terminator, and returns the end of the digits. The bytes after that end,
// within kLongestDecimal of `out`, may be overwritten too.
// REQUIRES: room for kLongestDecimal bytes at `out`.
inline char* put_decimal(char* out, std::int32_t value) {
  using decimal_detail::put_leading_quad;
  using decimal_detail::put_quad;
  // The magnitude as unsigned, so that INT32_MIN is no special case.
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;
  }
  if (magnitude < 10000) return put_leading_quad(out, magnitude);
  if (magnitude < 100000000) {
    out = put_leading_quad(out, magnitude / 10000);
    return put_quad(out, magnitude % 10000);
  }
  const std::uint32_t low_eight = magnitude % 100000000;
  out = put_leading_quad(out, magnitude / 100000000);
  out = put_quad(out, low_eight / 10000);
  return put_quad(out, low_eight % 10000);
}

#endif  // ZORKAM_CONSOLE_DECIMAL_H_
