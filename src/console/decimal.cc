#include "console/decimal.h"

#include <cstring>

namespace {

// "00" to "99", so that digits are made two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int decimal_digits(std::uint32_t magnitude) {
  int digits = 1;
  for (std::uint64_t bound = 10; digits < 10 && magnitude >= bound; bound *= 10) ++digits;
  return digits;
}

}  // namespace

char* put_decimal(char* out, std::int32_t value) {
  if (value < 0) *out++ = '-';
  // The magnitude as unsigned, so that INT32_MIN is no special case.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char* const end = out + decimal_digits(magnitude);
  char* at = end;
  for (; magnitude >= 100; magnitude /= 100) {
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * (magnitude % 100), 2);
  }
  if (magnitude >= 10) {
    std::memcpy(at - 2, kDigitPairs + 2 * magnitude, 2);
  } else {
    at[-1] = static_cast<char>('0' + magnitude);
  }
  return end;
}
