// The built program, run from outside as a user runs it: through pipes, where
// its texts are Shift_JIS bytes, and at a pseudo-terminal, where the locale
// chooses the encoding and the final wait reads whole lines. At the terminal
// every case of tests/dialogue_cases.txt that can be typed runs here; the
// cases through pipes run in tests/pipe_dialogue.sh.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/dialogue_cases.h"
#include "tests/support/expected_texts.h"
#include "tests/support/text_conversion.h"

namespace {

// How long a program that should be waiting for input is watched.
constexpr int kStillWaitingMs = 300;

// The dialogue's texts as a reader sees them, in UTF-8.
const std::string kPrompt = expected_text("prompt");
const std::string kWaitLine = expected_text("wait_line");
const std::string kClosingText = expected_text("closing_text");
// The closing text's last line. The echo of lines typed ahead may reach the
// screen between two lines of the program's output, but never within one.
const std::string kClosingLine = kClosingText.substr(kClosingText.rfind('\n') + 1);

const std::string kTwelveDialogue = expected_dialogue(12);

// A child may end before it reads its input; a write into its pipe must
// then fail with EPIPE rather than kill the test program. Children get the
// default action back before they start.
class IgnoreSigpipe : public testing::Environment {
 public:
  void SetUp() override { signal(SIGPIPE, SIG_IGN); }
};
testing::Environment* const kIgnoreSigpipe = testing::AddGlobalTestEnvironment(new IgnoreSigpipe);

// Shift_JIS output made readable for a failure message.
std::string readable(const std::string& sjis) {
  return iconv_convert(sjis, "SHIFT_JIS", "UTF-8").value_or("(not Shift_JIS) " + sjis);
}

std::vector<std::string> program_argv(const std::vector<std::string>& args) {
  std::vector<std::string> argv{ZORKAM_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// The runs at a terminal are in a UTF-8 locale, so the screen reads plainly.
const std::vector<std::string> kUtf8Locale = {"LANG=C.UTF-8"};

// ---------------------------------------------------------------------------
// Through pipes.

// `zorkam | tee log` must show the prompt while the program waits for the number.
TEST(PipedDialogue, PromptReachesReaderBeforeNumberIsRead) {
  PipedChild child(program_argv({}), child_environment({}));
  ASSERT_TRUE(child.read_output_until(to_shift_jis(kPrompt)))
      << "no prompt while the input stays open; got: " << child.output();
  EXPECT_EQ(child.output(), to_shift_jis(expected_banner_and_prompt()));
  ASSERT_TRUE(child.write_input("12\n"));
  child.close_input();
  EXPECT_TRUE(child.finish());
  EXPECT_TRUE(child.exited_with(0)) << "status " << child.status();
  EXPECT_EQ(with_elapsed_zero(child.output(), TextEncoding::shift_jis),
            to_shift_jis(kTwelveDialogue))
      << readable(child.output());
}

// A run whose output cannot be written fails with status 1 and one line on
// standard error.
TEST(PipedDialogue, UnwritableOutputFailsWithOneLine) {
  for (Output output : {Output::kDevFull, Output::kClosed}) {
    SCOPED_TRACE(output == Output::kDevFull ? "/dev/full" : "closed standard output");
    PipedChild child(program_argv({}), child_environment({}), output);
    child.write_input("12\n");  // may fail: a program whose output failed reads no input
    child.close_input();
    EXPECT_TRUE(child.finish());
    EXPECT_TRUE(child.exited_with(1)) << "status " << child.status();
    ASSERT_FALSE(child.errors().empty());
    EXPECT_EQ(child.errors().find('\n'), child.errors().size() - 1) << child.errors();
  }
}

// A reader that stops reading ends a long verbose run at once, and silently:
// SIGPIPE, at its default, ends the program, which writes nothing about it.
TEST(PipedDialogue, ReaderClosingEarlyEndsVerboseRunBySigpipe) {
  PipedChild child(program_argv({"-s"}), child_environment({}));
  ASSERT_TRUE(child.write_input("65535\n"));
  child.close_input();
  ASSERT_TRUE(child.read_output_until(to_shift_jis(kWaitLine) + dots(100000)));
  child.close_output();
  ASSERT_TRUE(child.finish()) << "still writing dots to a closed pipe";
  EXPECT_TRUE(child.killed_by(SIGPIPE)) << "status " << child.status();
  EXPECT_EQ(child.errors(), "");
}

// ---------------------------------------------------------------------------
// At a pseudo-terminal.

// The program at a terminal, run from a shell that then shows its exit
// status and reads one line, as an interactive shell would read the next
// command: what the program leaves of the typed lines reaches the shell.
class ProgramInShell {
 public:
  explicit ProgramInShell(const std::vector<std::string>& args)
      : child_(shell_argv(args), child_environment(kUtf8Locale)) {}

  TerminalChild& terminal() { return child_; }

  // Waits for the shell's report that the program ended: true with its
  // exit status in *status, and the screen up to the report in *screen.
  bool await_end(int* status, std::string* screen) {
    if (!child_.read_until("rc:") || !child_.read_until("\n")) return false;
    std::string shown = child_.screen();
    const std::size_t report = shown.rfind("rc:");
    *screen = shown.substr(0, report);
    *status = std::atoi(shown.c_str() + report + 3);
    return true;
  }

  // Types `line` for the shell and returns the line the shell read, or
  // "(none)".
  std::string line_left_for_shell(const std::string& line) {
    if (!child_.type(line + "\r") || !child_.read_until("left:[") || !child_.read_until("]\n")) {
      return "(none)";
    }
    std::string shown = child_.screen();
    std::size_t from = shown.rfind("left:[") + std::strlen("left:[");
    return shown.substr(from, shown.rfind("]\n") - from);
  }

 private:
  static std::vector<std::string> shell_argv(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/bin/sh", "-c",
                                  "\"$0\" \"$@\"; echo \"rc:$?\"; read x; echo \"left:[$x]\"",
                                  ZORKAM_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }

  TerminalChild child_;
};

class TerminalCase : public testing::TestWithParam<DialogueCase> {};

// The prompt shows before anything is typed. The screen then shows exactly
// the dialogue with the echo of what was typed; the program waits for one
// more line, takes that line whole and leaves the next one to the shell.
TEST_P(TerminalCase, ShowsDialogueAndTakesOneMoreLineWhole) {
  const DialogueCase& c = GetParam();
  const std::string expected = expected_screen(c.number, c.verbose, c.bytes) + "wait\n";
  ProgramInShell run(c.arguments);
  TerminalChild& terminal = run.terminal();
  // The shell's reports and the line left to it come after the dialogue.
  terminal.bound_output(expected.size() + 4096);
  ASSERT_TRUE(terminal.read_until(kPrompt)) << "screen: " << terminal.screen();
  ASSERT_TRUE(terminal.type(terminal_keys(c)));
  ASSERT_TRUE(terminal.read_until(kClosingText)) << "screen: " << terminal.screen();
  ASSERT_TRUE(terminal.type("wait\r"));
  int status = -1;
  std::string screen;
  ASSERT_TRUE(run.await_end(&status, &screen)) << "screen: " << terminal.screen();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(with_elapsed_zero(screen), expected);
  EXPECT_EQ(run.line_left_for_shell("next"), "next");
  EXPECT_TRUE(terminal.wait_for_exit());
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalCase, testing::ValuesIn(dialogue_cases("terminal")),
                         [](const testing::TestParamInfo<DialogueCase>& param) {
                           return param.param.name;
                         });

// The binding hands the locale variables to the rule of
// console/locale_charset.h in their order; the rule itself is pinned by its
// unit tests.
struct CharsetCase {
  const char* name;
  std::vector<std::string> settings;
  TextEncoding encoding;  // the terminal's
};

void PrintTo(const CharsetCase& charset, std::ostream* out) { *out << charset.name; }

const CharsetCase kCharsetCases[] = {
    {"NoLocaleIsUtf8", {}, TextEncoding::utf8},
    {"LangShiftJis", {"LANG=ja_JP.SJIS"}, TextEncoding::shift_jis},
    {"LcCtypeWinsOverLang",
     {"LC_CTYPE=en_US.ISO-8859-1", "LANG=ja_JP.UTF-8"},
     TextEncoding::shift_jis},
    {"LcAllWinsOverLcCtypeAndLang",
     {"LC_ALL=C.UTF-8", "LC_CTYPE=ja_JP.SJIS", "LANG=ja_JP.SJIS"},
     TextEncoding::utf8},
};

class TerminalCharset : public testing::TestWithParam<CharsetCase> {};

// The whole screen of the dialogue, echo included, is in the locale's
// encoding.
TEST_P(TerminalCharset, ShowsDialogueInLocaleEncoding) {
  const CharsetCase& c = GetParam();
  auto encoded = [&](const std::string& utf8) { return in_encoding(utf8, c.encoding); };
  TerminalChild child(program_argv({}), child_environment(c.settings));
  ASSERT_TRUE(child.read_until(encoded(kPrompt))) << "screen: " << child.screen();
  ASSERT_TRUE(child.type("12\r"));
  ASSERT_TRUE(child.read_until(encoded(kClosingText))) << "screen: " << child.screen();
  ASSERT_TRUE(child.type("\r"));
  // The echo of that Enter, before the program ends and its terminal with it.
  ASSERT_TRUE(child.read_until("\n")) << "screen: " << child.screen();
  EXPECT_TRUE(child.wait_for_exit());
  EXPECT_TRUE(child.exited_with(0)) << "status " << child.status();
  child.read_to_end();
  EXPECT_EQ(with_elapsed_zero(child.screen(), c.encoding),
            encoded(expected_screen(12, false, "12\n") + "\n"))
      << (c.encoding == TextEncoding::utf8 ? std::string() : readable(child.screen()));
}

INSTANTIATE_TEST_SUITE_P(Locales, TerminalCharset, testing::ValuesIn(kCharsetCases),
                         [](const testing::TestParamInfo<CharsetCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(TerminalWait, KeyWithoutEnterDoesNotEndWait) {
  TerminalChild child(program_argv({}), child_environment(kUtf8Locale));
  ASSERT_TRUE(child.read_until(kPrompt));
  ASSERT_TRUE(child.type("12\r"));
  ASSERT_TRUE(child.read_until(kClosingText)) << "screen: " << child.screen();
  // A key without a line end does not reach a program in line mode.
  ASSERT_TRUE(child.type("x"));
  EXPECT_TRUE(child.still_running_after(kStillWaitingMs)) << "ended on a key without Enter";
  ASSERT_TRUE(child.type("\r"));
  EXPECT_TRUE(child.wait_for_exit()) << "a new line did not end the wait";
  EXPECT_TRUE(child.exited_with(0)) << "status " << child.status();
}

TEST(TerminalWait, LineTypedAheadEndsWaitAtOnce) {
  TerminalChild child(program_argv({}), child_environment(kUtf8Locale));
  ASSERT_TRUE(child.read_until(kPrompt));
  ASSERT_TRUE(child.type("12\rx\r"));
  ASSERT_TRUE(child.read_until(kClosingLine)) << "screen: " << child.screen();
  EXPECT_TRUE(child.wait_for_exit()) << "the line typed ahead did not end the wait";
  EXPECT_TRUE(child.exited_with(0)) << "status " << child.status();
}

// The wait takes the one line typed ahead, not the one after it.
TEST(TerminalWait, WaitTakesOneTypedAheadLineAndLeavesTheNext) {
  ProgramInShell run({});
  TerminalChild& terminal = run.terminal();
  ASSERT_TRUE(terminal.read_until(kPrompt));
  ASSERT_TRUE(terminal.type("12\rabc\rnext\r"));
  ASSERT_TRUE(terminal.read_until(kClosingLine)) << "screen: " << terminal.screen();
  ASSERT_TRUE(terminal.read_until("rc:0")) << "screen: " << terminal.screen();
  ASSERT_TRUE(terminal.read_until("left:[")) << "screen: " << terminal.screen();
  ASSERT_TRUE(terminal.read_until("]\n")) << "screen: " << terminal.screen();
  const std::string shown = terminal.screen();
  EXPECT_EQ(shown.substr(shown.rfind("left:[")), "left:[next]\n");
  EXPECT_TRUE(terminal.wait_for_exit());
}

// At a terminal, output that cannot be written ends the run at once: the
// program does not wait for a number nobody was asked for.
TEST(TerminalWait, UnwritableOutputEndsRunWithoutWaiting) {
  for (const char* redirect : {">/dev/full", ">&-"}) {
    SCOPED_TRACE(redirect);
    const std::string command = std::string("exec \"$0\" ") + redirect;
    TerminalChild child({"/bin/sh", "-c", command, ZORKAM_PROGRAM}, child_environment(kUtf8Locale));
    ASSERT_TRUE(child.read_until("zorkam: write error: ")) << "screen: " << child.screen();
    EXPECT_TRUE(child.wait_for_exit()) << "still waiting for input";
    EXPECT_TRUE(child.exited_with(1)) << "status " << child.status();
  }
}

// ---------------------------------------------------------------------------
// A terminal on one side and a pipe on the other: standard output alone
// decides how the texts are written.

// `printf 12 | zorkam` at a terminal: the texts reach the screen in the
// locale's encoding, and the wait ends with the input.
TEST(MixedTerminal, OutputAtTerminalWithInputFromPipeIsShownInLocaleEncoding) {
  TerminalChild child({"/bin/sh", "-c", "printf '12\\n' | exec \"$0\"", ZORKAM_PROGRAM},
                      child_environment(kUtf8Locale));
  ASSERT_TRUE(child.read_until(kClosingText)) << "screen: " << child.screen();
  EXPECT_TRUE(child.wait_for_exit()) << "the wait did not end with the input";
  EXPECT_TRUE(child.exited_with(0)) << "status " << child.status();
  child.read_to_end();
  EXPECT_EQ(with_elapsed_zero(child.screen()), kTwelveDialogue);
}

// `zorkam | cat` at a terminal: the pipe gets Shift_JIS whatever the locale
// says, the prompt still reaches it before the number is typed, and the
// terminal's echo shows between.
TEST(MixedTerminal, OutputToPipeWithInputFromTerminalIsShiftJis) {
  TerminalChild child({"/bin/sh", "-c", "\"$0\" | cat", ZORKAM_PROGRAM},
                      child_environment(kUtf8Locale));
  ASSERT_TRUE(child.read_until(to_shift_jis(expected_banner_and_prompt())))
      << "screen: " << child.screen();
  ASSERT_TRUE(child.type("12\r"));
  ASSERT_TRUE(child.read_until(to_shift_jis(kClosingText))) << "screen: " << child.screen();
  ASSERT_TRUE(child.type("\r"));
  // The echo of that Enter, before the program ends and its terminal with it.
  ASSERT_TRUE(child.read_until("\n")) << "screen: " << child.screen();
  EXPECT_TRUE(child.wait_for_exit());
  EXPECT_TRUE(child.exited_with(0)) << "status " << child.status();
  child.read_to_end();
  EXPECT_EQ(with_elapsed_zero(child.screen(), TextEncoding::shift_jis),
            to_shift_jis(expected_screen(12, false, "12\n") + "\n"))
      << readable(child.screen());
}

}  // namespace
