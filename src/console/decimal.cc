/*
 * Builds the two tables behind put_decimal, both indexed by a number below 10000: its four digits,
 * and how many of them are leading zeros.
 */
#include "console/decimal.h"

namespace {

constexpr std::array<char, 4 * 10000> make_digit_quads() {
  std::array<char, 4 * 10000> quads{};
  for (std::size_t i = 0; i < 10000; ++i) {
    quads[4 * i] = static_cast<char>('0' + i / 1000);
    quads[4 * i + 1] = static_cast<char>('0' + i / 100 % 10);
    quads[4 * i + 2] = static_cast<char>('0' + i / 10 % 10);
    quads[4 * i + 3] = static_cast<char>('0' + i % 10);
  }
  return quads;
}

constexpr std::array<std::uint8_t, 10000> make_leading_zeros() {
  std::array<std::uint8_t, 10000> zeros{};
  for (std::size_t i = 0; i < 10000; ++i) {
    // Zero counts three, not four, so that put_leading_quad still leaves one digit: "0000" is
    // written as "0".
    zeros[i] = static_cast<std::uint8_t>(i < 10 ? 3 : i < 100 ? 2 : i < 1000 ? 1 : 0);
  }
  return zeros;
}

}  // namespace

// Made by the compiler: nothing runs at start-up.
constexpr std::array<char, 4 * 10000> decimal_detail::kDigitQuads = make_digit_quads();
constexpr std::array<std::uint8_t, 10000> decimal_detail::kLeadingZeros = make_leading_zeros();
