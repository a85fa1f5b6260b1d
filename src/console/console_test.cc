#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/standard_console.h"
#include "dialogue/dialogue_texts.h"
#include "search/sweep_texts.h"
#include "tests/support/console_fake.h"
#include "tests/support/expected_texts.h"
#include "tests/support/memory_console.h"
#include "tests/support/text_conversion.h"

namespace {

constexpr ConsoleMode kPipe{false, TextEncoding::shift_jis};
constexpr ConsoleMode kTerminal{true, TextEncoding::shift_jis};
constexpr ConsoleMode kUtf8Pipe{false, TextEncoding::utf8};
constexpr ConsoleMode kEucJpPipe{false, TextEncoding::euc_jp};
constexpr ConsoleMode kEucJpTerminal{true, TextEncoding::euc_jp};

// A run of one character that outgrows the buffer: most of it goes out
// through the binding's entry for runs, the rest is held.
constexpr std::size_t kLongRun = 3 * kConsoleBufferSize + 100;

std::string shift_jis_of(const ConsoleText& text) {
  return std::string(text.whole(TextEncoding::shift_jis));
}

// The text named `name` in the tests' own copy, filled with `values`, as
// written to a pipe: in Shift_JIS.
std::string expected_shift_jis(std::string_view name,
                               std::initializer_list<std::int32_t> values = {}) {
  return to_shift_jis(expected_text(name, values));
}

class ConsoleTest : public testing::Test {
 protected:
  void open(ConsoleMode mode = kPipe) { open_memory_console(&memory_, mode); }

  // A fresh console whose reads hand out `reads`, one piece each.
  void open_reading(const std::vector<std::string>& reads) {
    memory_ = MemoryConsole{};
    memory_.reads.assign(reads.begin(), reads.end());
    open();
  }

  MemoryConsole memory_;
};

// Tests of the "%d" reader follow.

struct NumberCase {
  const char* name;
  std::vector<std::string> reads;
  std::int32_t number;
  std::size_t read_calls;  // how many reads "%d" needs to decide; 0: not checked
};

std::vector<NumberCase> number_cases() {
  const std::string many_digits(10000, '7');
  return {
      {"line", {"12\n"}, 12, 1},
      {"white space and empty lines first", {"  \n\n\t15abc"}, 15, 1},
      {"every kind of white space", {"\r\v\f 3\n"}, 3, 1},
      {"letters", {"abc\n"}, 0, 1},
      {"full-width digits", {"１２\n"}, 0, 1},
      {"plus sign", {"+7\n"}, 7, 1},
      {"minus sign", {"-12\n"}, -12, 1},
      {"sign after sign", {"+-12\n"}, 0, 1},
      {"two minus signs", {"--12\n"}, 0, 1},
      {"blank after sign", {"- 12\n"}, 0, 1},
      {"minus alone", {"-"}, 0, 2},
      {"plus alone", {"+"}, 0, 2},
      {"nothing", {""}, 0, 1},
      {"no pieces at all", {}, 0, 1},
      {"leading zeros", {"0012\n"}, 12, 1},
      {"zero", {"0\n"}, 0, 1},
      {"minus zero", {"-0\n"}, 0, 1},
      {"largest signed", {"2147483647"}, 2147483647, 2},
      // From 2^31 up to 2^32 - 1 the typed value is kept as its signed form.
      {"one past the largest signed", {"2147483648"}, INT32_MIN, 2},
      {"three thousand million", {"3000000000\n"}, -1294967296, 1},
      {"largest 32-bit prime", {"4294967291\n"}, -5, 1},
      {"largest unsigned", {"4294967295\n"}, -1, 1},
      {"largest unsigned with a plus", {"+4294967295\n"}, -1, 1},
      {"leading zeros before the largest unsigned", {"0004294967295\n"}, -1, 1},
      // Beyond the range, the nearer end of it.
      {"two to the 32", {"4294967296\n"}, -1, 1},
      {"two to the 64", {"18446744073709551616\n"}, -1, 1},
      {"just inside the smallest", {"-2147483647"}, -2147483647, 2},
      {"smallest", {"-2147483648"}, INT32_MIN, 2},
      {"one below the smallest", {"-2147483649"}, INT32_MIN, 2},
      {"minus the largest unsigned", {"-4294967295\n"}, INT32_MIN, 1},
      {"minus two to the 32", {"-4294967296\n"}, INT32_MIN, 1},
      {"minus two to the 64", {"-18446744073709551616\n"}, INT32_MIN, 1},
      {"ten thousand digits", {many_digits + "\n"}, -1, 0},
      {"minus ten thousand digits", {"-" + many_digits + "\n"}, INT32_MIN, 0},
      {"digits over several reads", {"1", "2", "3\n"}, 123, 3},
      {"sign and digits over several reads", {"  ", "\n", "-", "4", "2\n"}, -42, 5},
      {"end of input inside the digits", {"1", "", "2\n"}, 1, 2},
      {"end of input after the sign", {"-", "", "2\n"}, 0, 2},
      {"end of input before anything", {"", "7\n"}, 0, 1},
      {"end of input inside the white space", {" ", "", "7\n"}, 0, 2},
  };
}

TEST_F(ConsoleTest, ReadsNumberAsPercentDDoes) {
  for (const NumberCase& c : number_cases()) {
    SCOPED_TRACE(c.name);
    open_reading(c.reads);
    EXPECT_EQ(console_read_number(), c.number);
    if (c.read_calls != 0) {
      EXPECT_EQ(memory_.read_calls, c.read_calls);
    }
  }
}

TEST_F(ConsoleTest, NumberEndsAtTheFirstCharacterThatIsNoDigit) {
  memory_.reads = {"12 34x5\n"};
  open();
  EXPECT_EQ(console_read_number(), 12);
  EXPECT_EQ(console_read_number(), 34);
  EXPECT_EQ(console_read_number(), 0);  // stops at the 'x', which stays
  EXPECT_EQ(console_read_number(), 0);
  EXPECT_EQ(memory_.read_calls, 1u);
}

// Tests of buffering, filling and repeated characters follow.

TEST_F(ConsoleTest, HeldOutputIsWrittenBeforeEveryRead) {
  memory_.reads = {"1", "2\n", "\n"};
  open();
  console_write(kBanner);
  console_write(kPrompt);
  EXPECT_TRUE(memory_.output.empty());
  EXPECT_EQ(console_read_number(), 12);
  console_write(kWaitLine);
  console_drop_read_ahead();
  console_wait_for_line();
  const std::size_t asked = shift_jis_of(kBanner).size() + shift_jis_of(kPrompt).size();
  const std::vector<std::size_t> expected = {asked, asked, asked + shift_jis_of(kWaitLine).size()};
  EXPECT_EQ(memory_.output_at_read, expected);
  EXPECT_EQ(memory_.output,
            shift_jis_of(kBanner) + shift_jis_of(kPrompt) + shift_jis_of(kWaitLine));
  EXPECT_TRUE(console_close());
}

TEST_F(ConsoleTest, TerminalGetsEveryTextAtOnce) {
  open(kTerminal);
  console_write(kPrompt);
  EXPECT_EQ(memory_.output, shift_jis_of(kPrompt));
  console_write(kSummary, 3);
  console_write_repeated('.', 5);
  console_write(kMatchLine, 2, 6);
  // A run of any length reaches the terminal in one piece.
  console_write_repeated('.', kLongRun);
  const std::vector<std::size_t> one_write_per_text = {
      shift_jis_of(kPrompt).size(), expected_shift_jis("summary", {3}).size(), 5,
      expected_shift_jis("match_line", {2, 6}).size(), kLongRun};
  EXPECT_EQ(memory_.write_sizes, one_write_per_text);
  EXPECT_TRUE(console_close());
  EXPECT_EQ(memory_.write_sizes.size(), 5u);
}

TEST_F(ConsoleTest, PipeHoldsOutputUntilClose) {
  open(kPipe);
  console_write(kBanner);
  console_write(kPrompt);
  console_write(kSummary, 3);
  console_write_repeated('.', 5);
  EXPECT_EQ(memory_.write_calls, 0u);
  EXPECT_TRUE(console_close());
  EXPECT_EQ(memory_.write_sizes.size(), 1u);
  EXPECT_EQ(memory_.output, shift_jis_of(kBanner) + shift_jis_of(kPrompt) +
                                expected_shift_jis("summary", {3}) + ".....");
}

TEST_F(ConsoleTest, PipeWritesWholeBuffersWhenOutputOutgrowsThem) {
  open(kPipe);
  std::string expected;
  for (std::int32_t i = 0; i < 20000; ++i) {
    console_write(kVerboseMatchLine, i, -i);
    expected += expected_shift_jis("verbose_match_line", {i, -i});
  }
  EXPECT_TRUE(console_close());
  EXPECT_EQ(memory_.output, expected);
  // Every write but the last takes a buffer that had no room left for the
  // longest line the text can make, with some slack.
  const std::size_t longest_line =
      expected_shift_jis("verbose_match_line", {INT32_MIN, INT32_MIN}).size();
  ASSERT_GE(memory_.write_sizes.size(), 2u);
  for (std::size_t i = 0; i + 1 < memory_.write_sizes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(memory_.write_sizes[i], kConsoleBufferSize);
    EXPECT_GT(memory_.write_sizes[i], kConsoleBufferSize - 2 * longest_line);
  }
}

TEST_F(ConsoleTest, OpenDropsWhatAnEarlierUseHeld) {
  memory_.reads = {"12 34\n"};
  open();
  console_write(kPrompt);
  EXPECT_EQ(console_read_number(), 12);
  console_write(kWaitLine);

  MemoryConsole second;
  second.reads = {"56\n"};
  open_memory_console(&second, kPipe);
  EXPECT_EQ(console_read_number(), 56);
  EXPECT_TRUE(console_close());
  EXPECT_EQ(second.output, "");
  EXPECT_EQ(memory_.output, shift_jis_of(kPrompt));
}

TEST_F(ConsoleTest, FillsPlaceholdersWithSignedDecimals) {
  const std::int32_t values[] = {0,   7,     9,         10,         99,        100,
                                 101, 12345, 999999999, 1000000000, INT32_MAX, -1,
                                 -9,  -10,   -100,      -12345,     INT32_MIN, INT32_MIN + 1};
  for (std::int32_t value : values) {
    SCOPED_TRACE(value);
    const std::string expected =
        expected_text("prime_line", {value}) + expected_text("match_line", {value, -(value / 2)});
    for (ConsoleMode mode : {kUtf8Pipe, kPipe, kEucJpPipe}) {
      SCOPED_TRACE(encoding_name(mode.encoding));
      memory_ = MemoryConsole{};
      open(mode);
      console_write(kPrimeLine, value);
      console_write(kMatchLine, value, -(value / 2));
      EXPECT_TRUE(console_close());
      EXPECT_EQ(memory_.output, in_encoding(expected, mode.encoding));
    }
  }
}

TEST_F(ConsoleTest, PlaceholdersWithoutValueShowZero) {
  open(kUtf8Pipe);
  console_write(kMatchLine);
  console_write(kMatchLine, 5);
  console_write(kSummary);
  EXPECT_TRUE(console_close());
  EXPECT_EQ(memory_.output, expected_text("match_line", {0, 0}) +
                                expected_text("match_line", {5, 0}) +
                                expected_text("summary", {0}));
}

TEST_F(ConsoleTest, LimitsFillBothPlaceholders) {
  open(kUtf8Pipe);
  console_write(kMatchLine, INT32_MIN, INT32_MAX);
  console_write(kElapsedLine, 0);
  EXPECT_TRUE(console_close());
  EXPECT_EQ(memory_.output, expected_text("match_line", {INT32_MIN, INT32_MAX}) +
                                expected_text("elapsed_line", {0}));
}

TEST_F(ConsoleTest, WritesEachLineOfPairs) {
  // Values of one, two and three groups of four digits, and signs, mixed,
  // so that each kind of line follows each other within one buffer.
  const ValuePair values[] = {{2, 6},         {0, 0},         {99999999, 100000000},  {7, 12345678},
                              {-1, 5},        {10000, 99999}, {INT32_MIN, INT32_MAX}, {1, 1},
                              {123456789, 3}, {59092, 59093}, {1000, 10000000}};
  for (ConsoleMode mode : {kPipe, kUtf8Pipe, kTerminal, kEucJpPipe, kEucJpTerminal}) {
    SCOPED_TRACE(testing::Message()
                 << encoding_name(mode.encoding) << ", immediate " << mode.immediate);
    std::string expected;
    for (const ValuePair& pair : values) {
      expected +=
          in_encoding(expected_text("match_line", {pair.first, pair.second}), mode.encoding);
    }
    memory_ = MemoryConsole{};
    open(mode);
    console_write_each(kMatchLine, values, sizeof values / sizeof values[0]);
    EXPECT_TRUE(console_close());
    EXPECT_EQ(memory_.output, expected);
  }
}

struct RepeatCase {
  char c;
  std::uint64_t count;
};

TEST_F(ConsoleTest, WritesExactlyTheCountOfRepeatedCharacters) {
  const RepeatCase cases[] = {
      {'.', 0},
      {'.', 1},
      {'.', kConsoleBufferSize - 1},
      {'.', kConsoleBufferSize},
      {'.', kConsoleBufferSize + 1},
      {'x', kLongRun},
      {'.', 3 * kConsoleBufferSize},
      {'.', 5 * 1048576 + 3},
  };
  for (ConsoleMode mode : {kPipe, kTerminal}) {
    for (const RepeatCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "'" << c.c << "' x " << c.count
                                      << (mode.immediate ? " at a terminal" : " to a pipe"));
      memory_ = MemoryConsole{};
      open(mode);
      console_write(kPrompt);
      console_write_repeated(c.c, c.count);
      console_write(kWaitLine);
      EXPECT_TRUE(console_close());
      EXPECT_EQ(memory_.output, shift_jis_of(kPrompt) +
                                    std::string(static_cast<std::size_t>(c.count), c.c) +
                                    shift_jis_of(kWaitLine));
      // The run goes out in large writes, not one per character.
      EXPECT_LE(memory_.write_calls, c.count / kConsoleBufferSize + 4);
    }
  }
}

// Tests of the final wait and the input read ahead follow.

struct WaitCase {
  const char* name;
  std::vector<std::string> reads;
  std::optional<std::int32_t> number;  // read before the wait; nothing: none is read
  bool drop_read_ahead;                // between the number and the wait, as the dialogue does
  std::size_t read_calls_before_wait;
  std::size_t read_calls;  // after the wait
  std::vector<std::string> reads_left;
  std::optional<std::int32_t> next_number;  // read after the wait, when given
};

std::vector<WaitCase> wait_cases() {
  return {
      {"wait reads again after the end of input met reading the number",
       /*reads=*/{"12", "", "x\n"},
       /*number=*/12,
       /*drop_read_ahead=*/true,
       /*read_calls_before_wait=*/2,
       /*read_calls=*/3,
       /*reads_left=*/{},
       /*next_number=*/std::nullopt},
      {"line end after the number does not end the wait",
       /*reads=*/{"12\n", "\n"},
       /*number=*/12,
       /*drop_read_ahead=*/true,
       /*read_calls_before_wait=*/1,
       /*read_calls=*/2,
       /*reads_left=*/{},
       /*next_number=*/std::nullopt},
      {"line typed during the sweep ends the wait",
       /*reads=*/{"12 and more\n", "typed ahead\n", "later\n"},
       /*number=*/12,
       /*drop_read_ahead=*/true,
       /*read_calls_before_wait=*/1,
       /*read_calls=*/2,
       /*reads_left=*/{"later\n"},
       /*next_number=*/std::nullopt},
      {"wait takes in the whole read that ends it",
       /*reads=*/{"1\n", "abc 9\n", "7\n"},
       /*number=*/1,
       /*drop_read_ahead=*/true,
       /*read_calls_before_wait=*/1,
       /*read_calls=*/2,
       /*reads_left=*/{"7\n"},
       /*next_number=*/7},
      {"wait uses input still held without reading",  // " x\n" is held
       /*reads=*/{"1 x\n", "7\n"},
       /*number=*/1,
       /*drop_read_ahead=*/false,
       /*read_calls_before_wait=*/1,
       /*read_calls=*/1,
       /*reads_left=*/{"7\n"},
       /*next_number=*/7},
      {"wait at the end of input returns at once",
       /*reads=*/{},
       /*number=*/std::nullopt,
       /*drop_read_ahead=*/false,
       /*read_calls_before_wait=*/0,
       /*read_calls=*/1,
       /*reads_left=*/{},
       /*next_number=*/std::nullopt},
  };
}

TEST_F(ConsoleTest, WaitForLineTakesOneReadAtMost) {
  for (const WaitCase& c : wait_cases()) {
    SCOPED_TRACE(c.name);
    open_reading(c.reads);
    if (c.number) {
      EXPECT_EQ(console_read_number(), *c.number);
    }
    if (c.drop_read_ahead) console_drop_read_ahead();
    EXPECT_EQ(memory_.read_calls, c.read_calls_before_wait);
    console_wait_for_line();
    EXPECT_EQ(memory_.read_calls, c.read_calls);
    EXPECT_EQ(std::vector<std::string>(memory_.reads.begin(), memory_.reads.end()), c.reads_left);
    if (c.next_number) {
      EXPECT_EQ(console_read_number(), *c.next_number);
    }
  }
}

TEST_F(ConsoleTest, DropTakesOnlyWhatWasReadAhead) {
  memory_.reads = {"12 34\n", "56\n"};
  open();
  EXPECT_EQ(console_read_number(), 12);
  console_drop_read_ahead();
  EXPECT_EQ(console_read_number(), 56);  // the later piece stays

  MemoryConsole kept;
  kept.reads = {"12 34\n", "56\n"};
  open_memory_console(&kept, kPipe);
  EXPECT_EQ(console_read_number(), 12);
  EXPECT_EQ(console_read_number(), 34);  // without the drop, the rest is there
}

struct SharedFileCase {
  const char* name;
  std::vector<std::string> reads;  // the file, in the pieces its reads hand out
  std::int32_t number;
  std::string left;  // what the file's next reader finds
};

std::vector<SharedFileCase> shared_file_cases() {
  return {
      {"an empty line after each number", {"12\n\n7\n\n"}, 12, "7\n\n"},
      {"the rest of the line, then one character", {"12 and more\nabc\n"}, 12, "bc\n"},
      {"a line longer than a read", {"12" + std::string(5000, 'x') + "\n\n7\n"}, 12, "7\n"},
      {"the wait's character from a read of its own", {"12\n", "\n7\n"}, 12, "7\n"},
      {"a CR LF is two characters", {"7\r\n\r\n9\r\n"}, 7, "\n9\r\n"},
      {"the number's line ends the file", {"12\n"}, 12, ""},
      {"the number ends the file", {"12"}, 12, ""},
  };
}

// A file that the next command reads on from keeps for it everything after
// the number's line and the one character of the wait.
TEST_F(ConsoleTest, SharedFileKeepsWhatTheRunDidNotUse) {
  for (const SharedFileCase& c : shared_file_cases()) {
    SCOPED_TRACE(c.name);
    memory_ = MemoryConsole{};
    memory_.is_shared_file = true;
    memory_.reads.assign(c.reads.begin(), c.reads.end());
    open();
    EXPECT_EQ(console_read_number(), c.number);
    console_drop_read_ahead();
    console_wait_for_line();
    EXPECT_EQ(memory_.give_back_calls, 1u);
    std::string left;
    for (const std::string& piece : memory_.reads) left += piece;
    EXPECT_EQ(left, c.left);
  }
}

// Tests of interrupted, short and failing calls follow.

TEST_F(ConsoleTest, InterruptedReadsAndWritesAreRetried) {
  for (ConsoleMode mode : {kPipe, kTerminal}) {
    SCOPED_TRACE(mode.immediate ? "terminal" : "pipe");
    memory_ = MemoryConsole{};
    memory_.interrupt_calls = true;
    memory_.reads = {"4", "2\n", "\n"};
    open(mode);
    console_write(kPrompt);
    EXPECT_EQ(console_read_number(), 42);
    console_write(kSummary, 1);
    console_write_repeated('.', kLongRun);
    console_drop_read_ahead();
    console_wait_for_line();
    EXPECT_TRUE(console_close());
    EXPECT_EQ(memory_.read_calls, 3u);
    EXPECT_TRUE(memory_.reads.empty());
    EXPECT_EQ(memory_.output,
              shift_jis_of(kPrompt) + expected_shift_jis("summary", {1}) + dots(kLongRun));
    EXPECT_EQ(memory_.diagnostic, "");
  }
}

TEST_F(ConsoleTest, ShortWritesAreContinued) {
  memory_.most_bytes_per_write = 3;
  open(kTerminal);
  console_write(kBanner);
  console_write(kMatchLine, -2147483647 - 1, 2147483647);
  console_write_repeated('.', kLongRun);
  EXPECT_TRUE(console_close());
  MemoryConsole whole;
  open_memory_console(&whole, kTerminal);
  console_write(kBanner);
  console_write(kMatchLine, -2147483647 - 1, 2147483647);
  console_write_repeated('.', kLongRun);
  EXPECT_TRUE(console_close());
  EXPECT_EQ(memory_.output, whole.output);
  for (std::size_t size : memory_.write_sizes) EXPECT_LE(size, 3u);
}

TEST_F(ConsoleTest, FailedWriteStopsOutputAndFailsTheClose) {
  memory_.write_errno = ENOSPC;
  memory_.writes_before_failure = 1;
  open(kPipe);
  console_write(kPrompt);
  console_write_repeated('.', kLongRun);  // the prompt goes out, then a run fails
  EXPECT_TRUE(console_has_failed());
  console_write(kWaitLine);
  console_write_repeated('.', kLongRun);
  EXPECT_FALSE(console_close());
  EXPECT_EQ(memory_.write_calls, 2u);  // nothing is tried after the failure
  EXPECT_EQ(memory_.output, shift_jis_of(kPrompt));
  EXPECT_EQ(memory_.diagnostic, "zorkam: write error: No space left on device\n");
}

// A prompt whose write failed was never seen: the console reads no answer
// to it and the wait does not wait, as at the end of input.
TEST_F(ConsoleTest, NoInputIsReadAfterOutputFailed) {
  memory_.write_errno = EBADF;
  memory_.reads = {"12\n", "\n"};
  open(kPipe);
  console_write(kPrompt);
  EXPECT_EQ(console_read_number(), 0);
  console_drop_read_ahead();
  console_wait_for_line();
  EXPECT_EQ(memory_.read_calls, 0u);
  EXPECT_EQ(memory_.reads.size(), 2u);
  EXPECT_FALSE(console_close());
  EXPECT_EQ(memory_.diagnostic, "zorkam: write error: Bad file descriptor\n");
}

TEST_F(ConsoleTest, FailureOfHeldOutputShowsAtClose) {
  memory_.write_errno = ENOSPC;
  open(kPipe);
  console_write(kBanner);
  EXPECT_FALSE(console_has_failed());
  EXPECT_FALSE(console_close());
  EXPECT_TRUE(console_has_failed());
  EXPECT_EQ(memory_.write_calls, 1u);
  EXPECT_EQ(memory_.diagnostic, "zorkam: write error: No space left on device\n");
}

TEST_F(ConsoleTest, FailureAtTerminalShowsAtOnce) {
  memory_.write_errno = EPIPE;
  memory_.writes_before_failure = 2;
  open(kTerminal);
  console_write(kBanner);
  console_write(kPrompt);
  EXPECT_FALSE(console_has_failed());
  console_write(kWaitLine);
  EXPECT_TRUE(console_has_failed());
  console_write(kSummary, 0);
  EXPECT_FALSE(console_close());
  EXPECT_EQ(memory_.write_calls, 3u);
  EXPECT_EQ(memory_.diagnostic, "zorkam: write error: Broken pipe\n");
}

TEST_F(ConsoleTest, FailedReadCountsAsEndOfInput) {
  memory_.read_errno = EISDIR;
  open();
  console_write(kPrompt);
  EXPECT_EQ(console_read_number(), 0);
  console_drop_read_ahead();
  console_wait_for_line();
  EXPECT_TRUE(console_close());
  EXPECT_EQ(memory_.output, shift_jis_of(kPrompt));
  EXPECT_EQ(memory_.diagnostic, "");
}

// A sink that takes nothing must not be retried forever.
TEST_F(ConsoleTest, WriteThatTakesNothingFailsTheRun) {
  for (ConsoleMode mode : {kPipe, kTerminal}) {
    SCOPED_TRACE(mode.immediate ? "terminal" : "pipe");
    memory_ = MemoryConsole{};
    memory_.failure_takes_nothing = true;
    memory_.writes_before_failure = 1;
    open(mode);
    console_write(kPrompt);
    console_write_repeated('.', kLongRun);
    console_write(kWaitLine);
    EXPECT_FALSE(console_close());
    EXPECT_EQ(memory_.output, shift_jis_of(kPrompt));
    EXPECT_EQ(memory_.write_calls, 2u);
    EXPECT_EQ(memory_.diagnostic, "zorkam: write error: Input/output error\n");
  }
}

// Both output streams go to standard error, where the death test reads them.
std::ptrdiff_t write_standard_error(void*, const char* bytes, std::size_t size) {
  return static_cast<std::ptrdiff_t>(std::fwrite(bytes, 1, size, stderr));
}

std::int64_t write_repeated_standard_error(void*, char c, std::uint64_t count) {
  const std::string run(static_cast<std::size_t>(count), c);
  return write_standard_error(nullptr, run.data(), run.size());
}

TEST(ConsoleDeathTest, AbandonedRunWritesHeldOutputAndReasonThenExitsWithOne) {
  EXPECT_EXIT(
      {
        console_open(
            ConsoleIo{read_nothing, nullptr, write_standard_error, write_repeated_standard_error,
                      write_standard_error, clock_at_zero, nullptr},
            kPipe);
        console_write_repeated('x', 3);
        console_abandon_run("out of memory");
      },
      testing::ExitedWithCode(1), "^xxxzorkam: out of memory\n$");
}

}  // namespace
