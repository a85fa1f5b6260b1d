#include "dialogue/dialogue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "memory_console.h"
#include "reference_text.h"

namespace {

// What the user sees before and after the sweep's lines, spelled out here
// so that a wrong text in the program cannot hide behind itself.
constexpr std::string_view kBeforeNumber =
    "ゾルカム １．０\n"
    "整数を因数の組に分け、素数かどうかを調べます。\n"
    "\n"
    "解析する数字：";
constexpr std::string_view kWaitLine = "解析中です、お待ち下さい・・・\n";
constexpr std::string_view kClosingText = "＝＝＝＝＝＝\n\nどれかキーを押すと終了します。";
constexpr std::string_view kElapsedStart = "解析時間：";
constexpr std::string_view kElapsedEnd = "秒\n";

std::string summary(int count) {
  return "\n＝解析終了＝\n" + std::to_string(count) + "個の該当がありました。\n";
}

std::string elapsed_line() { return std::string(kElapsedStart) + "0" + std::string(kElapsedEnd); }

// The whole dialogue, in UTF-8, around what the sweep and summary wrote.
std::string dialogue_around(const std::string& middle) {
  return std::string(kBeforeNumber) + std::string(kWaitLine) + middle + std::string(kClosingText);
}

std::string in_mode(std::string_view utf8, ConsoleMode mode) {
  return mode.utf8 ? std::string(utf8) : to_shift_jis(utf8);
}

struct DialogueRun {
  int status;
  MemoryConsole memory;
};

// Runs the dialogue with the given arguments after the program's name,
// the number's line as the first read and an empty line as the second.
DialogueRun run(const std::vector<const char*>& arguments, const std::string& line,
                ConsoleMode mode, MemoryConsole memory = MemoryConsole{}) {
  DialogueRun result{0, std::move(memory)};
  result.memory.reads = {line, "\n"};
  std::vector<const char*> command_line = {"zorkam"};
  command_line.insert(command_line.end(), arguments.begin(), arguments.end());
  const int count = static_cast<int>(command_line.size());
  command_line.push_back(nullptr);
  open_memory_console(&result.memory, mode);
  result.status = run_dialogue(count, command_line.data());
  return result;
}

struct DialogueCase {
  const char* name;
  std::vector<const char*> arguments;
  std::string line;
  std::string middle;  // UTF-8, between the wait line and the closing text
};

std::string powers_of_two_pairs() {
  std::string lines;
  for (int k = 1; k <= 15; ++k) {
    lines += "該当：" + std::to_string(1 << k) + " × " + std::to_string(1 << (31 - k)) + "\n";
  }
  return lines;
}

std::string verbose_twelve() {
  return std::string(33, '.') + "該当：\t2 * 6\n" + std::string(11, '.') + "該当：\t3 * 4\n" +
         std::string(12, '.') + "該当：\t4 * 3\n" + std::string(25, '.') + "該当：\t6 * 2\n" +
         std::string(88, '.') + elapsed_line() + summary(4);
}

std::vector<DialogueCase> dialogue_cases() {
  return {
      {"twelve",
       {},
       "12\n",
       "該当：2 × 6\n該当：3 × 4\n解析時間：0秒\n\n＝解析終了＝\n2個の該当がありました。\n"},
      {"prime",
       {},
       "7\n",
       "解析時間：0秒\n\n＝解析終了＝\n0個の該当がありました。\n7は素数です。\n"},
      {"zero", {}, "0\n", "該当：0 × 0\n" + elapsed_line() + summary(1)},
      {"one is no prime", {}, "1\n", elapsed_line() + summary(0)},
      {"letters are zero", {}, "abc\n", "該当：0 × 0\n" + elapsed_line() + summary(1)},
      {"full-width digits are zero", {}, "１２\n", "該当：0 × 0\n" + elapsed_line() + summary(1)},
      {"end of input at the prompt is zero", {}, "", "該当：0 × 0\n" + elapsed_line() + summary(1)},
      {"blanks, fifteen, letters", {}, "   15abc\n", "該当：3 × 5\n" + elapsed_line() + summary(1)},
      {"square",
       {},
       "36\n",
       "該当：2 × 18\n該当：3 × 12\n該当：4 × 9\n該当：6 × 6\n" + elapsed_line() + summary(4)},
      {"negative with a prime view", {}, "-5\n", elapsed_line() + summary(0) + "-5は素数です。\n"},
      {"negative two", {}, "-2\n", "該当：2 × 2147483647\n" + elapsed_line() + summary(1)},
      {"digits beyond the largest",
       {},
       "99999999999\n",
       elapsed_line() + summary(0) + "2147483647は素数です。\n"},
      {"digits beyond the smallest",
       {},
       "-99999999999\n",
       powers_of_two_pairs() + elapsed_line() + summary(15)},
      {"verbose", {"-s"}, "12\n", verbose_twelve()},
      {"verbose prime",
       {"-s"},
       "7\n",
       std::string(64, '.') + elapsed_line() + summary(0) + "7は素数です。\n"},
      {"other option is standard",
       {"-S"},
       "12\n",
       "該当：2 × 6\n該当：3 × 4\n" + elapsed_line() + summary(2)},
      {"option with more arguments is standard",
       {"-s", "x"},
       "12\n",
       "該当：2 × 6\n該当：3 × 4\n" + elapsed_line() + summary(2)},
  };
}

TEST(Dialogue, WritesTheWholeDialogueExactly) {
  for (const DialogueCase& c : dialogue_cases()) {
    for (ConsoleMode mode : {ConsoleMode{false, false}, ConsoleMode{false, true}}) {
      SCOPED_TRACE(testing::Message() << c.name << (mode.utf8 ? ", UTF-8" : ", Shift_JIS"));
      DialogueRun r = run(c.arguments, c.line, mode);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(with_elapsed_zero(r.memory.output, mode.utf8),
                in_mode(dialogue_around(c.middle), mode));
      EXPECT_EQ(r.memory.diagnostic, "");
    }
  }
}

TEST(Dialogue, TerminalSeesTheSameBytesTextByText) {
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "Shift_JIS");
    const DialogueRun piped = run({}, "12\n", ConsoleMode{false, utf8});
    const DialogueRun shown = run({}, "12\n", ConsoleMode{true, utf8});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(with_elapsed_zero(shown.memory.output, true),
              with_elapsed_zero(piped.memory.output, false));
    // Banner, prompt, wait line, two match lines, elapsed line, summary, closing text.
    EXPECT_EQ(shown.memory.write_sizes.size(), 8u);
    EXPECT_EQ(piped.memory.write_sizes.size(), 2u);  // before each read
  }
}

TEST(Dialogue, ReadsTheNumberThenWaitsForALineOfItsOwn) {
  for (const DialogueCase& c : dialogue_cases()) {
    SCOPED_TRACE(c.name);
    const ConsoleMode mode{false, false};
    const DialogueRun r = run(c.arguments, c.line, mode);
    EXPECT_EQ(r.memory.read_calls, 2u);
    EXPECT_TRUE(r.memory.reads.empty());
    // The first read comes after the prompt, the second after the closing text.
    const std::vector<std::size_t> output_at_read = {in_mode(kBeforeNumber, mode).size(),
                                                     r.memory.output.size()};
    EXPECT_EQ(r.memory.output_at_read, output_at_read);
  }
}

TEST(Dialogue, LineTypedDuringTheSweepEndsTheWait) {
  MemoryConsole memory;
  memory.reads = {"12 trailing words\n", "typed during the sweep\n", "not read\n"};
  open_memory_console(&memory, ConsoleMode{false, true});
  const char* const command_line[] = {"zorkam", nullptr};
  EXPECT_EQ(run_dialogue(1, command_line), 0);
  EXPECT_EQ(memory.read_calls, 2u);
  ASSERT_EQ(memory.reads.size(), 1u);
  EXPECT_EQ(memory.reads.front(), "not read\n");
}

TEST(Dialogue, InterruptionsAndShortWritesLeaveTheOutputAlone) {
  for (ConsoleMode mode : {ConsoleMode{false, false}, ConsoleMode{true, true}}) {
    SCOPED_TRACE(mode.immediate ? "terminal" : "pipe");
    MemoryConsole faulty;
    faulty.interrupt_calls = true;
    faulty.most_bytes_per_write = 5;
    const DialogueRun r = run({"-s"}, "12\n", mode, std::move(faulty));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(with_elapsed_zero(r.memory.output, mode.utf8),
              in_mode(dialogue_around(verbose_twelve()), mode));
    EXPECT_EQ(r.memory.read_calls, 2u);
  }
}

TEST(Dialogue, FailedOutputEndsWithStatusOneAndOneLine) {
  struct FailureCase {
    ConsoleMode mode;
    std::size_t writes_before_failure;
  };
  // A pipe gets two writes, one before each read; a terminal one per text.
  const FailureCase cases[] = {{{false, false}, 0}, {{false, false}, 1}, {{true, false}, 0},
                               {{true, false}, 1},  {{true, false}, 4},  {{true, false}, 7}};
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.mode.immediate ? "terminal" : "pipe") << ", fails after "
                                    << c.writes_before_failure << " writes");
    MemoryConsole failing;
    failing.write_errno = ENOSPC;
    failing.writes_before_failure = c.writes_before_failure;
    const DialogueRun r = run({}, "12\n", c.mode, std::move(failing));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.memory.diagnostic, "zorkam: write error: No space left on device\n");
    EXPECT_EQ(r.memory.write_sizes.size(), c.writes_before_failure);
    EXPECT_EQ(r.memory.write_calls, c.writes_before_failure + 1);  // one failed, none after it
  }
}

}  // namespace
