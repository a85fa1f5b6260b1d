#include "console/euc_jp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/text_conversion.h"

namespace {

std::string bytes_of(std::uint16_t code) {
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// JIS X 0208 fills rows 1 to 8 (lead bytes 0x81 to 0x84) and 16 to 84
// (0x88 from its second row on, to 0xEA). Code page 932, which stands in
// for iconv on Windows, puts characters of its own in rows 13 and 89 to
// 92, some of them copies of characters in other rows: those are left out.
bool is_in_jis_x0208(int lead, int trail) {
  if (lead == 0x88) return trail >= 0x9F;
  return (lead >= 0x81 && lead <= 0x84) || (lead >= 0x89 && lead <= 0x9F) ||
         (lead >= 0xE0 && lead <= 0xEA);
}

// Every character of JIS X 0208 that the converter knows, not only those
// the texts use today: a character added to the table later, in any row
// and with any kind of trail byte, is written right in EUC-JP too.
TEST(EucJp, EveryJisX0208CharacterIsWhatIconvMakesOfItsShiftJisCode) {
  int characters = 0;
  for (int lead = 0x81; lead <= 0xEA; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F || !is_in_jis_x0208(lead, trail)) continue;
      const auto shift_jis = static_cast<std::uint16_t>(lead << 8 | trail);
      const std::optional<std::string> expected =
          iconv_convert(bytes_of(shift_jis), "SHIFT_JIS", "EUC-JP");
      if (!expected) continue;  // no character there
      SCOPED_TRACE(testing::Message() << std::hex << "Shift_JIS 0x" << shift_jis);
      ++characters;
      EXPECT_EQ(bytes_of(euc_jp_of(shift_jis)), *expected);
    }
  }
  // JIS X 0208 holds 6879 characters; iconv must have known nearly all.
  EXPECT_GE(characters, 6800);
}

}  // namespace
