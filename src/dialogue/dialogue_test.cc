#include "dialogue/dialogue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/expected_texts.h"
#include "tests/support/memory_console.h"
#include "tests/support/program_arguments.h"
#include "tests/support/text_conversion.h"

namespace {

// The lines a reader sees, in UTF-8, from the tests' own copy of the texts.
std::string match(std::int32_t a, std::int32_t b) { return expected_text("match_line", {a, b}); }
// Zero is the default because a run whose test leaves clock_step alone shows no elapsed seconds.
std::string elapsed(std::int32_t seconds = 0) { return expected_text("elapsed_line", {seconds}); }
std::string summary(std::int32_t count) { return expected_text("summary", {count}); }
std::string prime(std::int32_t number) { return expected_text("prime_line", {number}); }

std::string in_mode(std::string_view utf8, ConsoleMode mode) {
  return in_encoding(utf8, mode.encoding);
}

constexpr TextEncoding kEveryEncoding[] = {TextEncoding::shift_jis, TextEncoding::utf8,
                                           TextEncoding::euc_jp};

struct DialogueRun {
  int status;
  MemoryConsole memory;
};

// Runs the dialogue with the given arguments after the program's name,
// the number's line as the first read and an empty line as the second.
DialogueRun run(const std::vector<const char*>& arguments, const std::string& line,
                ConsoleMode mode, MemoryConsole memory = MemoryConsole{}) {
  // The memory moves into the result before its address goes to open_memory_console, so that what
  // the dialogue writes lands in the object handed back.
  DialogueRun result{0, std::move(memory)};
  // Replaces whatever reads the caller had set; a test that needs other lines opens the memory
  // console itself.
  result.memory.reads = {line, "\n"};
  const ProgramArguments command_line(arguments);
  open_memory_console(&result.memory, mode);
  result.status = run_dialogue(command_line.count(), command_line.arguments());
  return result;
}

// Dialogues with their whole output written out, held to the exact bytes the
// engine writes in memory, in every encoding. The table of cases that every
// platform runs (tests/dialogue_cases.txt, tests/support/dialogue_cases.h)
// covers the inputs on each platform, through pipes and at terminals,
// consoles and the page; these pin the bytes themselves.
struct LiteralDialogue {
  const char* name;
  std::vector<const char*> arguments;
  // Carries its own line end; an empty string stands for the end of input.
  std::string line;
  std::string middle;  // UTF-8, between the wait line and the closing text
};

std::string powers_of_two_pairs() {
  std::string lines;
  // Digits below the range are taken as -2^31, whose unsigned view is 2^31. The pairs run from 2 *
  // 1073741824 to 32768 * 65536; k = 16 would repeat the last one with its factors swapped.
  for (int k = 1; k <= 15; ++k) lines += match(1 << k, 1 << (31 - k));
  return lines;
}

// 2^32 - 1 = 3 * 5 * 17 * 257 * 65537, as typed or beyond the range.
std::string pairs_of_largest() {
  std::string lines;
  for (const std::int32_t a :
       {3, 5, 15, 17, 51, 85, 255, 257, 771, 1285, 3855, 4369, 13107, 21845, 65535}) {
    // The division is unsigned because 2^32 - 1 does not fit a signed 32-bit number. The quotients
    // do: the largest is 1431655765, for 3, and the last pair is 65535 * 65537.
    lines += match(a, static_cast<std::int32_t>(4294967295u / static_cast<std::uint32_t>(a)));
  }
  return lines;
}

// The verbose sweep counts 4 for the number 12 where the standard one counts 2, so the two modes
// cannot share a summary.
std::string verbose_twelve() { return expected_verbose_twelve() + elapsed() + summary(4); }

std::vector<LiteralDialogue> literal_dialogues() {
  const std::string twelve = match(2, 6) + match(3, 4) + elapsed() + summary(2);
  const std::string zero = match(0, 0) + elapsed() + summary(1);
  return {
      {"twelve", {}, "12\n", twelve},
      {"prime", {}, "7\n", elapsed() + summary(0) + prime(7)},
      {"zero", {}, "0\n", zero},
      {"one has no pair and is not called prime", {}, "1\n", elapsed() + summary(0)},
      {"letters are zero", {}, "abc\n", zero},
      {"full-width digits are zero", {}, "１２\n", zero},
      {"end of input at the prompt is zero", {}, "", zero},
      {"blanks, fifteen, letters", {}, "   15abc\n", match(3, 5) + elapsed() + summary(1)},
      {"square",
       {},
       "36\n",
       match(2, 18) + match(3, 12) + match(4, 9) + match(6, 6) + elapsed() + summary(4)},
      {"negative with a prime view", {}, "-5\n", elapsed() + summary(0) + prime(-5)},
      {"negative two", {}, "-2\n", match(2, 2147483647) + elapsed() + summary(1)},
      {"the largest prime below 2^32 shows in its signed form",
       {},
       "4294967291\n",
       elapsed() + summary(0) + prime(-5)},
      {"the largest unsigned value",
       {},
       "4294967295\n",
       pairs_of_largest() + elapsed() + summary(15)},
      {"digits beyond the largest",
       {},
       "99999999999\n",
       pairs_of_largest() + elapsed() + summary(15)},
      {"digits beyond the smallest",
       {},
       "-99999999999\n",
       powers_of_two_pairs() + elapsed() + summary(15)},
      {"verbose", {"-s"}, "12\n", verbose_twelve()},
      {"verbose prime", {"-s"}, "7\n", dots(64) + elapsed() + summary(0) + prime(7)},
      {"other option is standard", {"-S"}, "12\n", twelve},
      {"option with more arguments is standard", {"-s", "x"}, "12\n", twelve},
  };
}

TEST(Dialogue, WritesTheWholeDialogueExactly) {
  for (const LiteralDialogue& c : literal_dialogues()) {
    for (TextEncoding encoding : kEveryEncoding) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << encoding_name(encoding));
      const ConsoleMode mode{false, encoding};
      DialogueRun r = run(c.arguments, c.line, mode);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.memory.output, in_mode(expected_dialogue_around(c.middle), mode));
      EXPECT_EQ(r.memory.diagnostic, "");
    }
  }
}

// The elapsed-time line shows the seconds between the sweep's two readings
// of the clock, whatever the analysis.
TEST(Dialogue, ElapsedLineShowsTheClocksSeconds) {
  for (const std::int64_t step : {1, 59, 3600}) {
    SCOPED_TRACE(step);
    MemoryConsole slow;
    slow.clock_step = step;
    const DialogueRun r = run({}, "12\n", ConsoleMode{false, TextEncoding::utf8}, std::move(slow));
    const auto seconds = static_cast<std::int32_t>(step);
    EXPECT_EQ(r.memory.output,
              expected_dialogue_around(match(2, 6) + match(3, 4) + elapsed(seconds) + summary(2)));
  }
}

// The immediate flag changes how the output is cut into writes, not its bytes: a terminal gets one
// write per text, a pipe one for all the text gathered before a read.
TEST(Dialogue, TerminalSeesTheSameBytesTextByText) {
  for (TextEncoding encoding : kEveryEncoding) {
    SCOPED_TRACE(encoding_name(encoding));
    const DialogueRun piped = run({}, "12\n", ConsoleMode{false, encoding});
    const DialogueRun shown = run({}, "12\n", ConsoleMode{true, encoding});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.memory.output, piped.memory.output);
    // Banner, prompt, wait line, two match lines, elapsed line, summary, closing text.
    EXPECT_EQ(shown.memory.write_sizes.size(), 8u);
    EXPECT_EQ(piped.memory.write_sizes.size(), 2u);  // before each read
  }
}

TEST(Dialogue, ReadsTheNumberThenWaitsForALineOfItsOwn) {
  for (const LiteralDialogue& c : literal_dialogues()) {
    SCOPED_TRACE(c.name);
    const ConsoleMode mode{false, TextEncoding::shift_jis};
    const DialogueRun r = run(c.arguments, c.line, mode);
    EXPECT_EQ(r.memory.read_calls, 2u);
    EXPECT_TRUE(r.memory.reads.empty());
    // The first read comes after the prompt, the second after the closing text.
    const std::vector<std::size_t> output_at_read = {
        in_mode(expected_banner_and_prompt(), mode).size(), r.memory.output.size()};
    EXPECT_EQ(r.memory.output_at_read, output_at_read);
  }
}

TEST(Dialogue, LineTypedDuringTheSweepEndsTheWait) {
  MemoryConsole memory;
  // The words after 12 are dropped with the read ahead, so they do not end the wait; the second
  // line does, and the third must still be there afterwards.
  memory.reads = {"12 trailing words\n", "typed during the sweep\n", "not read\n"};
  open_memory_console(&memory, ConsoleMode{false, TextEncoding::utf8});
  const ProgramArguments command_line({});
  EXPECT_EQ(run_dialogue(command_line.count(), command_line.arguments()), 0);
  EXPECT_EQ(memory.read_calls, 2u);
  ASSERT_EQ(memory.reads.size(), 1u);
  EXPECT_EQ(memory.reads.front(), "not read\n");
}

TEST(Dialogue, InterruptionsAndShortWritesLeaveTheOutputAlone) {
  for (ConsoleMode mode :
       {ConsoleMode{false, TextEncoding::shift_jis}, ConsoleMode{true, TextEncoding::utf8}}) {
    SCOPED_TRACE(mode.immediate ? "terminal" : "pipe");
    MemoryConsole faulty;
    faulty.interrupt_calls = true;
    // Five bytes is less than a whole text, so the rest of each has to be sent by further writes,
    // with no byte lost or repeated.
    faulty.most_bytes_per_write = 5;
    const DialogueRun r = run({"-s"}, "12\n", mode, std::move(faulty));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.memory.output, in_mode(expected_dialogue_around(verbose_twelve()), mode));
    EXPECT_EQ(r.memory.read_calls, 2u);
  }
}

TEST(Dialogue, FailedOutputEndsWithStatusOneAndOneLine) {
  struct FailureCase {
    ConsoleMode mode;
    std::size_t writes_before_failure;
  };
  // A pipe gets two writes, one before each read; a terminal one per text.
  constexpr ConsoleMode kPipe{false, TextEncoding::shift_jis};
  constexpr ConsoleMode kTerminal{true, TextEncoding::shift_jis};
  // The counts choose which write fails. On the pipe, 0 is the one before the number is read and 1
  // the one before the wait. On the terminal, 0 is the banner, 1 the prompt, 4 the second match
  // line, in the middle of the sweep, and 7 the closing text, the last of the eight.
  const FailureCase cases[] = {{kPipe, 0},     {kPipe, 1},     {kTerminal, 0},
                               {kTerminal, 1}, {kTerminal, 4}, {kTerminal, 7}};
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.mode.immediate ? "terminal" : "pipe") << ", fails after "
                                    << c.writes_before_failure << " writes");
    MemoryConsole failing;
    failing.write_errno = ENOSPC;
    failing.writes_before_failure = c.writes_before_failure;
    const DialogueRun r = run({}, "12\n", c.mode, std::move(failing));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.memory.diagnostic, "zorkam: write error: No space left on device\n");
    // write_sizes holds the writes that succeeded, while write_calls below counts the failed one
    // as well, hence the difference of one.
    EXPECT_EQ(r.memory.write_sizes.size(), c.writes_before_failure);
    EXPECT_EQ(r.memory.write_calls, c.writes_before_failure + 1);  // one failed, none after it
  }
}

}  // namespace
