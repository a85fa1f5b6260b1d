#include "console/decimal.h"

#include <array>
#include <cstring>

namespace {

// "0000" to "9999", so that digits are made four at a time.
constexpr std::array<char, 4 * 10000> make_digit_quads() {
  std::array<char, 4 * 10000> quads{};
  for (int i = 0; i < 10000; ++i) {
    quads[4 * i] = static_cast<char>('0' + i / 1000);
    quads[4 * i + 1] = static_cast<char>('0' + i / 100 % 10);
    quads[4 * i + 2] = static_cast<char>('0' + i / 10 % 10);
    quads[4 * i + 3] = static_cast<char>('0' + i % 10);
  }
  return quads;
}
constexpr std::array<char, 4 * 10000> kDigitQuads = make_digit_quads();

// How many of the four digits of each quad are leading zeros (at most 3).
constexpr std::array<std::uint8_t, 10000> make_leading_zeros() {
  std::array<std::uint8_t, 10000> zeros{};
  for (int i = 0; i < 10000; ++i)
    zeros[i] = static_cast<std::uint8_t>((i < 10) + (i < 100) + (i < 1000));
  return zeros;
}
constexpr std::array<std::uint8_t, 10000> kLeadingZeros = make_leading_zeros();

// Writes the four digits of `quad` (below 10000), leading zeros included.
char* put_quad(char* out, std::uint32_t quad) {
  std::memcpy(out, &kDigitQuads[4 * quad], 4);
  return out + 4;
}

// Writes `quad` (below 10000) without leading zeros, one digit at least.
// Writes all four bytes of the quad, so up to three past the end.
char* put_leading_quad(char* out, std::uint32_t quad) {
  const std::size_t zeros = kLeadingZeros[quad];
  std::memcpy(out, &kDigitQuads[4 * quad + zeros], 4);
  return out + 4 - zeros;
}

}  // namespace

char* put_decimal(char* out, std::int32_t value) {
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
