#include "console/console_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue_texts.h"
#include "search/sweep_texts.h"
#include "tests/expected_texts.h"
#include "tests/text_conversion.h"

namespace {

struct TextCase {
  const char* name;  // as in tests/expected_texts.txt
  const ConsoleText* text;
  std::size_t shift_jis_size;  // 0: not fixed
  std::vector<std::string_view> placeholders;
};

const std::vector<TextCase>& all_texts() {
  static const std::vector<TextCase> cases = {
      {"banner", &kBanner.text, 0, {}},
      {"prompt", &kPrompt.text, 14, {}},
      {"wait_line", &kWaitLine.text, 31, {}},
      {"summary", &kSummary.text, 39, {"%d"}},
      {"prime_line", &kPrimeLine.text, 16, {"%ld"}},
      {"closing_text", &kClosingText.text, 44, {}},
      {"elapsed_line", &kElapsedLine.text, 15, {"%d"}},
      {"match_line", &kMatchLine.text, 17, {"%ld", "%ld"}},
      {"verbose_match_line", &kVerboseMatchLine.text, 17, {"%ld", "%ld"}},
  };
  return cases;
}

std::string_view piece(const TextForm& form, int i) {
  return form.whole().substr(form.piece_start[i], form.piece_size[i]);
}

// The pieces must tile the whole text with exactly the expected
// placeholders between them.
void expect_split_matches_whole(const TextForm& form,
                                const std::vector<std::string_view>& placeholders) {
  ASSERT_EQ(form.placeholders, static_cast<int>(placeholders.size()));
  std::string rebuilt;
  for (int i = 0; i <= form.placeholders; ++i) {
    EXPECT_EQ(form.piece_start[i], rebuilt.size()) << "piece " << i;
    EXPECT_EQ(piece(form, i).find('%'), std::string_view::npos) << "piece " << i;
    rebuilt += piece(form, i);
    if (i < form.placeholders) rebuilt += placeholders[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(rebuilt, form.whole());
}

TEST(ConsoleText, TextsAreTheExpectedOnes) {
  for (const TextCase& c : all_texts()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text->utf8.whole(), expected_format(c.name));
  }
}

TEST(ConsoleText, ShiftJisFormIsWhatIndependentEncodersMake) {
  for (const TextCase& c : all_texts()) {
    SCOPED_TRACE(c.name);
    const std::string_view shift_jis = c.text->shift_jis.whole();
    for (const char* charset : {"SHIFT_JIS", "CP932"}) {
      SCOPED_TRACE(charset);
      const std::optional<std::string> expected =
          iconv_convert(c.text->utf8.whole(), "UTF-8", charset);
      ASSERT_TRUE(expected.has_value());
      EXPECT_EQ(shift_jis, *expected);
    }
  }
}

TEST(ConsoleText, ShiftJisFormsHaveTheirByteCounts) {
  for (const TextCase& c : all_texts()) {
    if (c.shift_jis_size == 0) continue;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text->shift_jis.size, c.shift_jis_size);
  }
}

TEST(ConsoleText, PiecesTileTheTextAroundItsPlaceholders) {
  for (const TextCase& c : all_texts()) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("UTF-8");
      expect_split_matches_whole(c.text->utf8, c.placeholders);
    }
    {
      SCOPED_TRACE("Shift_JIS");
      expect_split_matches_whole(c.text->shift_jis, c.placeholders);
    }
    // Piece by piece, the two forms are the same text.
    for (int i = 0; i <= c.text->utf8.placeholders; ++i) {
      EXPECT_EQ(iconv_convert(piece(c.text->utf8, i), "UTF-8", "SHIFT_JIS"),
                std::string(piece(c.text->shift_jis, i)))
          << "piece " << i;
    }
  }
}

TEST(ConsoleText, BannerIsTitleLineOwnLineAndEmptyLine) {
  for (const TextForm* form : {&kBanner.text.utf8, &kBanner.text.shift_jis}) {
    const std::string_view banner = form->whole();
    EXPECT_EQ(std::count(banner.begin(), banner.end(), '\n'), 3);
    ASSERT_GE(banner.size(), 2u);
    EXPECT_EQ(banner.substr(banner.size() - 2), "\n\n");
    EXPECT_GT(banner.find('\n', banner.find('\n') + 1), banner.find('\n') + 1)
        << "the second line is empty";
  }
}

// Splits UTF-8 text into its characters.
std::vector<std::string_view> characters_of(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    characters.push_back(text.substr(at, length));
    at += length;
  }
  return characters;
}

TEST(ConsoleText, BannerSecondLineIsJisX0208WithTheSameCodesInCodePage932) {
  const std::string_view banner = kBanner.text.utf8.whole();
  const std::size_t start = banner.find('\n') + 1;
  const std::string_view line = banner.substr(start, banner.find('\n', start) - start);
  ASSERT_FALSE(line.empty());
  for (std::string_view character : characters_of(line)) {
    SCOPED_TRACE(std::string(character));
    // EUC-JP writes a JIS X 0208 character as two bytes from 0xA1 up,
    // with the row byte at most 0xF4 (row 84).
    const std::optional<std::string> euc = iconv_convert(character, "UTF-8", "EUC-JP");
    ASSERT_TRUE(euc.has_value());
    ASSERT_EQ(euc->size(), 2u);
    EXPECT_GE(static_cast<unsigned char>((*euc)[0]), 0xA1);
    EXPECT_LE(static_cast<unsigned char>((*euc)[0]), 0xF4);
    EXPECT_GE(static_cast<unsigned char>((*euc)[1]), 0xA1);
    EXPECT_LE(static_cast<unsigned char>((*euc)[1]), 0xFE);
    const std::optional<std::string> shift_jis = iconv_convert(character, "UTF-8", "SHIFT_JIS");
    ASSERT_TRUE(shift_jis.has_value());
    EXPECT_EQ(shift_jis->size(), 2u);
    EXPECT_EQ(iconv_convert(character, "UTF-8", "CP932"), shift_jis);
  }
}

}  // namespace
