#include "console/locale_charset.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "tests/support/text_conversion.h"

namespace {

constexpr TextEncoding kUtf8 = TextEncoding::utf8;
constexpr TextEncoding kShiftJis = TextEncoding::shift_jis;
constexpr TextEncoding kEucJp = TextEncoding::euc_jp;

struct LocaleCase {
  const char* lc_all;
  const char* lc_ctype;
  const char* lang;
  TextEncoding encoding;
};

template <std::size_t N>
void check_cases(const LocaleCase (&cases)[N]) {
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "LC_ALL=" << (c.lc_all ? c.lc_all : "(unset)")
                                    << " LC_CTYPE=" << (c.lc_ctype ? c.lc_ctype : "(unset)")
                                    << " LANG=" << (c.lang ? c.lang : "(unset)"));
    EXPECT_STREQ(encoding_name(terminal_encoding(c.lc_all, c.lc_ctype, c.lang)),
                 encoding_name(c.encoding));
  }
}

TEST(LocaleCharset, FirstNonEmptyVariableDecides) {
  const LocaleCase cases[] = {
      {nullptr, nullptr, "ja_JP.UTF-8", kUtf8},
      {nullptr, "ja_JP.UTF-8", nullptr, kUtf8},
      {"ja_JP.UTF-8", nullptr, nullptr, kUtf8},
      {nullptr, nullptr, "ja_JP.SJIS", kShiftJis},
      {nullptr, "ja_JP.SJIS", nullptr, kShiftJis},
      {"ja_JP.SJIS", nullptr, nullptr, kShiftJis},
      {"ja_JP.SJIS", "ja_JP.UTF-8", "ja_JP.UTF-8", kShiftJis},
      {"ja_JP.UTF-8", "ja_JP.SJIS", "ja_JP.SJIS", kUtf8},
      {nullptr, "ja_JP.SJIS", "ja_JP.UTF-8", kShiftJis},
      {"", "ja_JP.UTF-8", "ja_JP.SJIS", kUtf8},
      {"", "", "en_US.utf8", kUtf8},
      {"", "ja_JP.SJIS", "en_US.utf8", kShiftJis},
      // The C locale decides as any other: it does not hand over to the
      // variable after it.
      {"C", "ja_JP.SJIS", "ja_JP.SJIS", kUtf8},
      {nullptr, "POSIX", "ja_JP.SJIS", kUtf8},
      {"ja_JP.SJIS", "C", "C", kShiftJis},
  };
  check_cases(cases);
}

// No locale, or the C locale, says nothing of the terminal: UTF-8.
TEST(LocaleCharset, NoLocaleOrCLocaleIsUtf8) {
  const LocaleCase cases[] = {
      {nullptr, nullptr, nullptr, kUtf8},
      {"", "", "", kUtf8},
      {"C", nullptr, nullptr, kUtf8},
      {nullptr, "C", nullptr, kUtf8},
      {nullptr, nullptr, "C", kUtf8},
      {"POSIX", nullptr, nullptr, kUtf8},
      {nullptr, nullptr, "POSIX", kUtf8},
      // Only those exact names.
      {"c", nullptr, nullptr, kShiftJis},
      {"posix", nullptr, nullptr, kShiftJis},
      {"C@euro", nullptr, nullptr, kShiftJis},
      {"C.ISO-8859-1", nullptr, nullptr, kShiftJis},
      {"POSIX.SJIS", nullptr, nullptr, kShiftJis},
      {"Cx", nullptr, nullptr, kShiftJis},
      {" C", nullptr, nullptr, kShiftJis},
  };
  check_cases(cases);
}

TEST(LocaleCharset, OtherLocaleIsUtf8WhenItsCodesetReadsSo) {
  const LocaleCase cases[] = {
      {"en_US.utf8", nullptr, nullptr, kUtf8},
      {"en_US.UTF8", nullptr, nullptr, kUtf8},
      {"en_US.Utf-8", nullptr, nullptr, kUtf8},
      {"de_DE.uTF8", nullptr, nullptr, kUtf8},
      {"C.UTF-8", nullptr, nullptr, kUtf8},
      {"C.UTF-8@euro", nullptr, nullptr, kUtf8},
      {"de_DE.utf8@euro", nullptr, nullptr, kUtf8},
      {".utf-8", nullptr, nullptr, kUtf8},
      {"UTF-8", nullptr, nullptr, kShiftJis},  // no dot: a language, not a codeset
      {"ja_JP.SJIS", nullptr, nullptr, kShiftJis},
      {"en_US.ISO-8859-1", nullptr, nullptr, kShiftJis},
      {"de_DE@euro", nullptr, nullptr, kShiftJis},
      {"en_US", nullptr, nullptr, kShiftJis},
      {"ja_JP.", nullptr, nullptr, kShiftJis},
      {"ja_JP.UTF-16", nullptr, nullptr, kShiftJis},
      {"ja_JP.UTF-88", nullptr, nullptr, kShiftJis},
      {"ja_JP.UTF_8", nullptr, nullptr, kShiftJis},
      {"ja_JP.xUTF-8", nullptr, nullptr, kShiftJis},
      {"ja_JP.@UTF-8", nullptr, nullptr, kShiftJis},
  };
  check_cases(cases);
}

TEST(LocaleCharset, EucJpWhenItsCodesetReadsSoOrTheLocaleIsPlainJaJp) {
  const LocaleCase cases[] = {
      {"ja_JP.eucJP", nullptr, nullptr, kEucJp},
      {"ja_JP.EUCJP", nullptr, nullptr, kEucJp},
      {"ja_JP.eucjp", nullptr, nullptr, kEucJp},
      {"ja_JP.EUC-JP", nullptr, nullptr, kEucJp},
      {"ja_JP.euc-jp", nullptr, nullptr, kEucJp},
      {"ja_JP.Euc-Jp", nullptr, nullptr, kEucJp},
      {"ja_JP.ujis", nullptr, nullptr, kEucJp},
      {"ja_JP.UJIS", nullptr, nullptr, kEucJp},
      {"ja_JP.eucJP@mod", nullptr, nullptr, kEucJp},
      {"ja_JP", nullptr, nullptr, kEucJp},  // the C library's alias of ja_JP.eucJP
      {nullptr, "ja_JP", nullptr, kEucJp},
      {nullptr, nullptr, "ja_JP", kEucJp},
      {"", "ja_JP.ujis", "ja_JP.UTF-8", kEucJp},
      {"ja_JP.UTF-8", nullptr, "ja_JP.eucJP", kUtf8},
      {"ja_JP.SJIS", "ja_JP", nullptr, kShiftJis},
      // Only those names, and only plain ja_JP without a codeset.
      {"ja_JP.EUC_JP", nullptr, nullptr, kShiftJis},
      {"ja_JP.euc", nullptr, nullptr, kShiftJis},
      {"ja_JP.eucJP2", nullptr, nullptr, kShiftJis},
      {"ja_JP.EUC-JP-MS", nullptr, nullptr, kShiftJis},
      {"ko_KR.eucKR", nullptr, nullptr, kShiftJis},
      {"ja", nullptr, nullptr, kShiftJis},
      {"ja_JPx", nullptr, nullptr, kShiftJis},
      {"JA_JP", nullptr, nullptr, kShiftJis},
      {"ja_JP@mod", nullptr, nullptr, kShiftJis},
      {"ja_JP.", nullptr, nullptr, kShiftJis},
  };
  check_cases(cases);
}

// The codeset runs from the first '.' to the '@' that starts the modifier,
// which may hold dots of its own.
TEST(LocaleCharset, CodesetRunsFromTheFirstDotToTheModifier) {
  const LocaleCase cases[] = {
      {"ja_JP.UTF-8@a.b", nullptr, nullptr, kUtf8},
      {"ja_JP.eucJP@x.UTF-8", nullptr, nullptr, kEucJp},
      {"ja_JP.UTF-8@", nullptr, nullptr, kUtf8},
      {"ja_JP.x.UTF-8", nullptr, nullptr, kShiftJis},
      {"ja_JP.UTF-8.x", nullptr, nullptr, kShiftJis},
      // A dot after the '@' is the modifier's: no codeset.
      {"de_DE@euro.UTF-8", nullptr, nullptr, kShiftJis},
      {"ja_JP@x.eucJP", nullptr, nullptr, kShiftJis},
  };
  check_cases(cases);
}

}  // namespace
