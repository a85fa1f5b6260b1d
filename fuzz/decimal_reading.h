// A plain reading of a decimal number the way "%d" takes it, written apart
// from the console's reader so that the fuzzers can hold the two against
// each other.

#ifndef ZORKAM_FUZZ_DECIMAL_READING_H_
#define ZORKAM_FUZZ_DECIMAL_READING_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

struct DecimalReading {
  std::int32_t value;
  // Index of the first byte the reading did not use; text.size() when the
  // reading ran into the end of the text and had to ask for more.
  std::size_t end;
};

// Skips " \t\n\v\f\r", takes one optional sign and the ASCII digits after
// it, from `text[from]` on. No digit gives 0. A value from -2^31 to 2^32 - 1
// is kept, from 2^31 up wrapped to its signed 32-bit form; beyond that
// range it is the nearer end, -2^31 or 2^32 - 1 (which wraps to -1).
inline DecimalReading read_decimal(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() &&
         std::string_view(" \t\n\v\f\r").find(text[i]) != std::string_view::npos) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Digits stop counting once the magnitude is past every 32-bit limit.
  constexpr std::int64_t past_limits = std::int64_t{1} << 32;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (magnitude <= past_limits) magnitude = magnitude * 10 + (text[i] - '0');
  }
  std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN) value = INT32_MIN;
  if (value > UINT32_MAX) value = UINT32_MAX;
  if (value > INT32_MAX) value -= std::int64_t{1} << 32;
  return DecimalReading{static_cast<std::int32_t>(value), i};
}

#endif  // ZORKAM_FUZZ_DECIMAL_READING_H_
