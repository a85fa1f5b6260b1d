// Compile-time conversion of the program's UTF-8 texts to EUC-JP, for
// terminals whose locale asks for it.
//
// Shift_JIS and EUC-JP are two ways of writing JIS X 0208, whose 94 rows of
// 94 cells hold each character once. EUC-JP writes row r, cell c as the
// bytes 0xA0 + r and 0xA0 + c; Shift_JIS folds two rows into each lead byte.
// So each character's EUC-JP form follows from its Shift_JIS code in the
// table of console/shift_jis.h, and the characters are listed only there.

#ifndef ZORKAM_CONSOLE_EUC_JP_H_
#define ZORKAM_CONSOLE_EUC_JP_H_

#include <cstddef>
#include <cstdint>

#include "console/shift_jis.h"

// A character's place in JIS X 0208: row and cell, each from 1 to 94.
struct JisPosition {
  int row;
  int cell;
};

namespace euc_jp_detail {

// Not constexpr on purpose: a code in the table that is no two-byte
// Shift_JIS code stops the compilation, naming the problem in the error.
inline JisPosition not_a_two_byte_shift_jis_code() { return {0, 0}; }

}  // namespace euc_jp_detail

// The row and cell of a two-byte Shift_JIS code. The lead bytes 0x81 to 0x9F
// hold rows 1 to 62, and 0xE0 to 0xEF rows 63 to 94, two rows each: the odd
// row in the trail bytes 0x40 to 0x9E (0x7F is not used), the even row in
// 0x9F to 0xFC.
constexpr JisPosition jis_position_of(std::uint16_t shift_jis) {
  const int lead = shift_jis >> 8;
  const int trail = shift_jis & 0xFF;
  const bool lead_is_valid = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF);
  const bool trail_is_valid = trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
  if (!lead_is_valid || !trail_is_valid) return euc_jp_detail::not_a_two_byte_shift_jis_code();
  const int odd_row = 2 * (lead - (lead <= 0x9F ? 0x81 : 0xC1)) + 1;
  if (trail >= 0x9F) return {odd_row + 1, trail - 0x9E};
  return {odd_row, trail - (trail < 0x7F ? 0x3F : 0x40)};
}

// The two EUC-JP bytes, lead byte first, of the character with the
// two-byte Shift_JIS code `shift_jis`.
constexpr std::uint16_t euc_jp_of(std::uint16_t shift_jis) {
  const JisPosition at = jis_position_of(shift_jis);
  return static_cast<std::uint16_t>((0xA0 + at.row) << 8 | (0xA0 + at.cell));
}

// The EUC-JP bytes of the literal `utf8`, in a buffer of Capacity bytes.
template <std::size_t Capacity, std::size_t N>
constexpr EncodedBytes<Capacity> encode_euc_jp(const char (&utf8)[N]) {
  return encode_double_byte<Capacity>(utf8, euc_jp_of);
}

#endif  // ZORKAM_CONSOLE_EUC_JP_H_
