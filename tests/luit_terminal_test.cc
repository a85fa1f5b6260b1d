// The built program at terminals whose character set is not UTF-8, as their
// users see it: through luit, a converter that stands between a UTF-8
// terminal and a program, turning what the program writes in the given
// encoding into UTF-8 and what is typed into that encoding. The screen read
// here is UTF-8; a program that writes any other encoding than the one luit
// converts from shows garbage, and the compare of the whole screen fails.

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/expected_texts.h"

namespace {

const std::string kPrompt = expected_text("prompt");
const std::string kClosingText = expected_text("closing_text");

// The screen of the dialogue for 12: the terminal echoes the typed "12" and
// the final Enter; the shell that ran the program then shows its status.
std::string twelve_screen() { return expected_screen(12, false, "12\n") + "\nstatus 0\n"; }

// luit on a pseudo-terminal of its own, running `script` under /bin/sh with
// the program as "$0", in exactly the environment `settings` make. luit
// itself runs in a UTF-8 locale that exists everywhere, so that it has no
// warning to show. When the child is killed, luit's own pseudo-terminal
// hangs up on the program.
std::vector<std::string> luit_argv(const char* encoding, const std::string& script,
                                   const std::vector<std::string>& settings) {
  std::vector<std::string> argv = {
      ZORKAM_LUIT, "-encoding",          encoding,   "--", "/usr/bin/env",
      "-i",        "PATH=/usr/bin:/bin", "TERM=dumb"};
  argv.insert(argv.end(), settings.begin(), settings.end());
  argv.insert(argv.end(), {"/bin/sh", "-c", script, ZORKAM_PROGRAM});
  return argv;
}

struct LuitCase {
  const char* name;
  std::vector<std::string> settings;  // the program's locale variables
  const char* encoding;               // what luit converts from
  const char* script;                 // runs the program, "$0", then shows its status
};

void PrintTo(const LuitCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* kAtTerminal = "\"$0\"; echo \"status $?\"";
constexpr const char* kIntoPipe = "\"$0\" | cat; echo \"status $?\"";

const LuitCase kLuitCases[] = {
    {"EucJpLocale", {"LANG=ja_JP.eucJP"}, "EUC-JP", kAtTerminal},
    {"PlainJaJpIsEucJp", {"LANG=ja_JP"}, "EUC-JP", kAtTerminal},
    {"EucJpLcCtypeOverUtf8Lang",
     {"LC_CTYPE=ja_JP.EUC-JP", "LANG=ja_JP.UTF-8"},
     "EUC-JP",
     kAtTerminal},
    // Other locales as before.
    {"Utf8Locale", {"LANG=ja_JP.UTF-8"}, "UTF-8", kAtTerminal},
    {"ShiftJisLocale", {"LANG=ja_JP.SJIS"}, "SJIS", kAtTerminal},
    // A pipe gets Shift_JIS whatever the locale: luit shows it right only
    // from Shift_JIS.
    {"PipeUnderEucJpLocaleIsShiftJis", {"LANG=ja_JP.eucJP"}, "SJIS", kIntoPipe},
};

class LuitTerminalTest : public testing::TestWithParam<LuitCase> {
 protected:
  void SetUp() override {
    if (std::strlen(ZORKAM_LUIT) == 0) {
      GTEST_SKIP() << "luit was not found when the build was configured: install it "
                      "(Debian: x11-utils, with xfonts-encodings for its JIS X 0208 table)";
    }
  }
};

// The whole dialogue for 12 reads right, the typed number echoed: the
// prompt shows before anything is typed, the final wait takes its line.
TEST_P(LuitTerminalTest, DialogueReadsRight) {
  const LuitCase& c = GetParam();
  TerminalChild terminal(luit_argv(c.encoding, c.script, c.settings),
                         child_environment({"LANG=C.UTF-8"}));
  ASSERT_TRUE(terminal.read_until(kPrompt))
      << "screen: " << terminal.screen()
      << "\n(without xfonts-encodings, luit turns EUC-JP into ASCII garbage)";
  ASSERT_TRUE(terminal.type("12\r"));
  ASSERT_TRUE(terminal.read_until(kClosingText)) << "screen: " << terminal.screen();
  ASSERT_TRUE(terminal.type("\r"));
  // The status comes after the echo of the last Enter: once it shows, the
  // screen is whole.
  ASSERT_TRUE(terminal.read_until("status ")) << "screen: " << terminal.screen();
  ASSERT_TRUE(terminal.read_until("\n")) << terminal.screen();
  EXPECT_TRUE(terminal.wait_for_exit()) << "luit did not end with the program";
  EXPECT_EQ(with_elapsed_zero(terminal.screen()), twelve_screen());
}

INSTANTIATE_TEST_SUITE_P(Locales, LuitTerminalTest, testing::ValuesIn(kLuitCases),
                         [](const testing::TestParamInfo<LuitCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
