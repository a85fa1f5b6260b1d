#include "console/locale_charset.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

struct LocaleCase {
  const char* lc_all;
  const char* lc_ctype;
  const char* lang;
  bool utf8;
};

template <std::size_t N>
void check_cases(const LocaleCase (&cases)[N]) {
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "LC_ALL=" << (c.lc_all ? c.lc_all : "(unset)")
                                    << " LC_CTYPE=" << (c.lc_ctype ? c.lc_ctype : "(unset)")
                                    << " LANG=" << (c.lang ? c.lang : "(unset)"));
    EXPECT_EQ(terminal_takes_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8);
  }
}

TEST(LocaleCharset, FirstNonEmptyVariableDecides) {
  const LocaleCase cases[] = {
      {nullptr, nullptr, "ja_JP.UTF-8", true},
      {nullptr, "ja_JP.UTF-8", nullptr, true},
      {"ja_JP.UTF-8", nullptr, nullptr, true},
      {nullptr, nullptr, "ja_JP.SJIS", false},
      {nullptr, "ja_JP.SJIS", nullptr, false},
      {"ja_JP.SJIS", nullptr, nullptr, false},
      {"ja_JP.SJIS", "ja_JP.UTF-8", "ja_JP.UTF-8", false},
      {"ja_JP.UTF-8", "ja_JP.SJIS", "ja_JP.SJIS", true},
      {nullptr, "ja_JP.SJIS", "ja_JP.UTF-8", false},
      {"", "ja_JP.UTF-8", "ja_JP.SJIS", true},
      {"", "", "en_US.utf8", true},
      {"", "ja_JP.SJIS", "en_US.utf8", false},
      // The C locale decides as any other: it does not hand over to the
      // variable after it.
      {"C", "ja_JP.SJIS", "ja_JP.SJIS", true},
      {nullptr, "POSIX", "ja_JP.SJIS", true},
      {"ja_JP.SJIS", "C", "C", false},
  };
  check_cases(cases);
}

// No locale, or the C locale, says nothing of the terminal: UTF-8.
TEST(LocaleCharset, NoLocaleOrCLocaleIsUtf8) {
  const LocaleCase cases[] = {
      {nullptr, nullptr, nullptr, true},
      {"", "", "", true},
      {"C", nullptr, nullptr, true},
      {nullptr, "C", nullptr, true},
      {nullptr, nullptr, "C", true},
      {"POSIX", nullptr, nullptr, true},
      {nullptr, nullptr, "POSIX", true},
      // Only those exact names.
      {"c", nullptr, nullptr, false},
      {"posix", nullptr, nullptr, false},
      {"C@euro", nullptr, nullptr, false},
      {"C.ISO-8859-1", nullptr, nullptr, false},
      {"POSIX.SJIS", nullptr, nullptr, false},
      {"Cx", nullptr, nullptr, false},
      {" C", nullptr, nullptr, false},
  };
  check_cases(cases);
}

TEST(LocaleCharset, OtherLocaleIsUtf8WhenItsCodesetReadsSo) {
  const LocaleCase cases[] = {
      {"en_US.utf8", nullptr, nullptr, true},
      {"en_US.UTF8", nullptr, nullptr, true},
      {"en_US.Utf-8", nullptr, nullptr, true},
      {"de_DE.uTF8", nullptr, nullptr, true},
      {"C.UTF-8", nullptr, nullptr, true},
      {"C.UTF-8@euro", nullptr, nullptr, true},
      {"de_DE.utf8@euro", nullptr, nullptr, true},
      {".utf-8", nullptr, nullptr, true},
      {"UTF-8", nullptr, nullptr, false},  // no dot: a language, not a codeset
      {"ja_JP", nullptr, nullptr, false},  // EUC-JP to glibc
      {"ja_JP.SJIS", nullptr, nullptr, false},
      {"ja_JP.eucJP", nullptr, nullptr, false},
      {"en_US.ISO-8859-1", nullptr, nullptr, false},
      {"de_DE@euro", nullptr, nullptr, false},
      {"ja_JP.", nullptr, nullptr, false},
      {"ja_JP.UTF-16", nullptr, nullptr, false},
      {"ja_JP.UTF-88", nullptr, nullptr, false},
      {"ja_JP.UTF_8", nullptr, nullptr, false},
      {"ja_JP.xUTF-8", nullptr, nullptr, false},
      {"ja_JP.@UTF-8", nullptr, nullptr, false},
  };
  check_cases(cases);
}

}  // namespace
