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
#include "tests/support/expected_texts.h"
#include "tests/support/text_conversion.h"

namespace {

struct TextCase {
  const char* name;  // as in tests/expected_texts.txt
  const ConsoleText* text;
  std::size_t shift_jis_size;  // 0: not fixed
  std::vector<std::string_view> placeholders;
};

const std::vector<TextCase>& all_texts() {
  static const std::vector<TextCase> cases = {
      {"banner", &kBanner, 0, {}},
      {"prompt", &kPrompt, 14, {}},
      {"wait_line", &kWaitLine, 31, {}},
      {"summary", &kSummary, 39, {"%d"}},
      {"prime_line", &kPrimeLine, 16, {"%ld"}},
      {"closing_text", &kClosingText, 44, {}},
      {"elapsed_line", &kElapsedLine, 15, {"%d"}},
      {"match_line", &kMatchLine, 17, {"%ld", "%ld"}},
      {"verbose_match_line", &kVerboseMatchLine, 17, {"%ld", "%ld"}},
  };
  return cases;
}

// The text's forms besides UTF-8, each with the charset iconv knows it by.
struct EncodedForm {
  TextEncoding encoding;
  const char* charset;
};
constexpr EncodedForm kEncodedForms[] = {{TextEncoding::shift_jis, "SHIFT_JIS"},
                                         {TextEncoding::euc_jp, "EUC-JP"}};

std::string_view piece(const ConsoleText& text, TextEncoding encoding, int i) {
  const TextForm& form = text.in(encoding);
  return {text.piece(form, i), form.piece_size[i]};
}

// The pieces must tile the whole text with exactly the expected
// placeholders between them.
void expect_split_matches_whole(const ConsoleText& text, TextEncoding encoding,
                                const std::vector<std::string_view>& placeholders) {
  const TextForm& form = text.in(encoding);
  ASSERT_EQ(form.placeholders, placeholders.size());
  std::string rebuilt;
  for (int i = 0; i <= form.placeholders; ++i) {
    EXPECT_EQ(form.piece_start[i] - form.piece_start[0], rebuilt.size()) << "piece " << i;
    EXPECT_EQ(piece(text, encoding, i).find('%'), std::string_view::npos) << "piece " << i;
    rebuilt += piece(text, encoding, i);
    if (i < form.placeholders) rebuilt += placeholders[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(rebuilt, text.whole(encoding));
}

TEST(ConsoleText, TextsAreTheExpectedOnes) {
  for (const TextCase& c : all_texts()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text->whole(TextEncoding::utf8), expected_format(c.name));
  }
}

TEST(ConsoleText, ShiftJisFormIsWhatIndependentEncodersMake) {
  for (const TextCase& c : all_texts()) {
    SCOPED_TRACE(c.name);
    const std::string_view shift_jis = c.text->whole(TextEncoding::shift_jis);
    for (const char* charset : {"SHIFT_JIS", "CP932"}) {
      SCOPED_TRACE(charset);
      const std::optional<std::string> expected =
          iconv_convert(c.text->whole(TextEncoding::utf8), "UTF-8", charset);
      ASSERT_TRUE(expected.has_value());
      EXPECT_EQ(shift_jis, *expected);
    }
  }
}

TEST(ConsoleText, EucJpFormIsWhatIconvMakes) {
  for (const TextCase& c : all_texts()) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> expected =
        iconv_convert(c.text->whole(TextEncoding::utf8), "UTF-8", "EUC-JP");
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(c.text->whole(TextEncoding::euc_jp), *expected);
  }
}

TEST(ConsoleText, ShiftJisFormsHaveTheirByteCounts) {
  for (const TextCase& c : all_texts()) {
    if (c.shift_jis_size == 0) continue;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text->in(TextEncoding::shift_jis).size, c.shift_jis_size);
  }
}

TEST(ConsoleText, PiecesTileTheTextAroundItsPlaceholders) {
  for (const TextCase& c : all_texts()) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("UTF-8");
      expect_split_matches_whole(*c.text, TextEncoding::utf8, c.placeholders);
    }
    for (const EncodedForm& encoded : kEncodedForms) {
      SCOPED_TRACE(encoded.charset);
      expect_split_matches_whole(*c.text, encoded.encoding, c.placeholders);
      // Piece by piece, the form is the same text as the UTF-8 one.
      for (int i = 0; i <= c.text->in(TextEncoding::utf8).placeholders; ++i) {
        EXPECT_EQ(iconv_convert(piece(*c.text, TextEncoding::utf8, i), "UTF-8", encoded.charset),
                  std::string(piece(*c.text, encoded.encoding, i)))
            << "piece " << i;
      }
    }
  }
}

TEST(ConsoleText, BannerIsTitleLineOwnLineAndEmptyLine) {
  for (TextEncoding encoding :
       {TextEncoding::utf8, TextEncoding::shift_jis, TextEncoding::euc_jp}) {
    SCOPED_TRACE(encoding_name(encoding));
    const std::string_view banner = kBanner.whole(encoding);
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
  const std::string_view banner = kBanner.whole(TextEncoding::utf8);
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
