#include "console/euc_jp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tests/text_conversion.h"

namespace {

std::string bytes_of(std::uint16_t code) {
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// Every character of JIS X 0208 that the C library's Shift_JIS knows, not
// only those the texts use today: a character added to the table later,
// in any row and any kind of trail byte, is written right in EUC-JP too.
TEST(EucJp, EveryJisX0208CharacterIsWhatIconvMakesOfItsShiftJisCode) {
  int characters = 0;
  for (int lead = 0x81; lead <= 0xEF; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;  // single-byte katakana
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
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
