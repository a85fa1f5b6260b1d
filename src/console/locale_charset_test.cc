#include "console/locale_charset.h"

#include <gtest/gtest.h>

namespace {

struct LocaleCase {
  const char* lc_all;
  const char* lc_ctype;
  const char* lang;
  bool utf8;
};

TEST(LocaleCharset, FirstNonEmptyVariableDecidesByItsCodeset) {
  const LocaleCase cases[] = {
      // Which variable counts.
      {nullptr, nullptr, nullptr, false},
      {"", "", "", false},
      {nullptr, nullptr, "ja_JP.UTF-8", true},
      {nullptr, "ja_JP.UTF-8", nullptr, true},
      {"ja_JP.UTF-8", nullptr, nullptr, true},
      {"C", "ja_JP.UTF-8", "ja_JP.UTF-8", false},
      {"ja_JP.UTF-8", "C", "C", true},
      {nullptr, "C", "ja_JP.UTF-8", false},
      {"", "ja_JP.UTF-8", "C", true},
      {"", "", "en_US.utf8", true},
      {"", "C", "en_US.utf8", false},
      // How the codeset reads.
      {"en_US.utf8", nullptr, nullptr, true},
      {"en_US.UTF8", nullptr, nullptr, true},
      {"en_US.Utf-8", nullptr, nullptr, true},
      {"de_DE.uTF8", nullptr, nullptr, true},
      {"C.UTF-8", nullptr, nullptr, true},
      {"C.UTF-8@euro", nullptr, nullptr, true},
      {"de_DE.utf8@euro", nullptr, nullptr, true},
      {".utf-8", nullptr, nullptr, true},
      {"UTF-8", nullptr, nullptr, false},  // no dot: a language, not a codeset
      {"C", nullptr, nullptr, false},
      {"POSIX", nullptr, nullptr, false},
      {"ja_JP", nullptr, nullptr, false},
      {"ja_JP.SJIS", nullptr, nullptr, false},
      {"ja_JP.eucJP", nullptr, nullptr, false},
      {"de_DE@euro", nullptr, nullptr, false},
      {"ja_JP.", nullptr, nullptr, false},
      {"ja_JP.UTF-16", nullptr, nullptr, false},
      {"ja_JP.UTF-88", nullptr, nullptr, false},
      {"ja_JP.UTF_8", nullptr, nullptr, false},
      {"ja_JP.xUTF-8", nullptr, nullptr, false},
      {"ja_JP.@UTF-8", nullptr, nullptr, false},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "LC_ALL=" << (c.lc_all ? c.lc_all : "(unset)")
                                    << " LC_CTYPE=" << (c.lc_ctype ? c.lc_ctype : "(unset)")
                                    << " LANG=" << (c.lang ? c.lang : "(unset)"));
    EXPECT_EQ(locale_is_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8);
  }
}

}  // namespace
