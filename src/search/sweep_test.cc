#include "search/sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "search/found_pairs.h"
#include "tests/support/console_fake.h"
#include "tests/support/expected_texts.h"
#include "tests/support/literal_walk.h"
#include "tests/support/memory_console.h"
#include "tests/support/recorded_pairs.h"
#include "tests/support/text_conversion.h"
#include "tests/support/trial_division.h"

namespace {

using SweepFunction = std::int32_t (*)(std::uint32_t n, std::uint32_t first_start,
                                       std::uint32_t second_start);

struct Starts {
  std::uint32_t first;
  std::uint32_t second;
};

// What a walk or a sweep leaves behind.
struct Outcome {
  // Raw bytes in the console's encoding, so expected lines must be built with the same utf8 flag.
  std::string output;
  std::int32_t count = 0;
  // Everything in the register after the run, including pairs recorded before it.
  PairList recorded;
};

// The texts show factors as signed 32-bit values.
std::int32_t as_signed(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// The text named `name` in the tests' own copy, filled with `values`, in
// the encoding the console writes.
std::string expected_line(bool utf8, std::string_view name,
                          std::initializer_list<std::int32_t> values = {}) {
  const std::string text = expected_text(name, values);
  return utf8 ? text : to_shift_jis(text);
}

std::string match_line(bool utf8, const Pair& pair) {
  return expected_line(utf8, "match_line", {as_signed(pair.first), as_signed(pair.second)});
}

std::string verbose_match_line(bool utf8, const Pair& pair) {
  return expected_line(utf8, "verbose_match_line", {as_signed(pair.first), as_signed(pair.second)});
}

std::string dots_of(std::uint64_t count) { return dots(static_cast<std::size_t>(count)); }

// Takes the elapsed-time line, showing `seconds`, off the end of `output`.
::testing::AssertionResult take_elapsed_line(std::string* output, bool utf8,
                                             std::int32_t seconds = 0) {
  const std::string line = expected_line(utf8, "elapsed_line", {seconds});
  // The size test comes first because the subtraction is unsigned: with an output shorter than the
  // line it would wrap to a huge offset.
  if (output->size() < line.size() ||
      output->compare(output->size() - line.size(), line.size(), line) != 0) {
    return ::testing::AssertionFailure() << "the output does not end with " << line;
  }
  // Only a match shortens the output. On failure it stays whole, so a later comparison shows it as
  // written.
  output->resize(output->size() - line.size());
  return ::testing::AssertionSuccess();
}

// Equal bytes, or where they first differ, with a little context.
::testing::AssertionResult same_bytes(const std::string& expected, const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  // The four-iterator form stops at the end of the shorter string, so when one is a prefix of the
  // other the difference is reported at the shorter length.
  const auto mismatch =
      std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  const std::size_t at = static_cast<std::size_t>(mismatch.first - expected.begin());
  // Keeps 24 bytes before the difference: at 100 the excerpt starts at 76 and its 48 bytes reach
  // 123. Since from never exceeds the shorter size, neither substr call can throw.
  const std::size_t from = at < 24 ? 0 : at - 24;
  return ::testing::AssertionFailure()
         << "sizes " << expected.size() << " and " << actual.size() << ", first difference at "
         << at << ":\n  expected ..." << ::testing::PrintToString(expected.substr(from, 48))
         << "\n  actual   ..." << ::testing::PrintToString(actual.substr(from, 48));
}

// The register and a console in memory, for each test; helpers that run a
// walk from a fresh register and console and collect what it left.
class SweepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sweeps require an open register, and reopen_register closes it first, so it has to be
    // open before any test body runs.
    register_open();
    open_console();
  }

  void TearDown() override { register_close(); }

  void use_utf8() {
    utf8_ = true;
    open_console();
  }

  // Swapping in a fresh MemoryConsole discards the previous output and any clock_step or
  // write_errno a test has set. Such settings must therefore be made after this call, not before.
  void open_console() {
    MemoryConsole fresh;
    std::swap(memory_, fresh);
    open_memory_console(&memory_,
                        ConsoleMode{false, utf8_ ? TextEncoding::utf8 : TextEncoding::shift_jis});
  }

  // Records the earlier pairs in the order given, duplicates included, so that a sweep finds them
  // as records of its past.
  void reopen_register(const PairList& earlier) {
    register_close();
    register_open();
    for (const Pair& pair : earlier) register_record(pair.first, pair.second);
  }

  Outcome run(SweepFunction walk, std::uint32_t n, Starts starts, const PairList& earlier = {}) {
    reopen_register(earlier);
    open_console();
    Outcome outcome;
    outcome.count = walk(n, starts.first, starts.second);
    // The console is closed before its output is taken, and closing must report that all writes
    // succeeded. The register stays open, because the recorded pairs are read from it next.
    EXPECT_TRUE(console_close());
    outcome.output = std::move(memory_.output);
    outcome.recorded = recorded_pairs();
    return outcome;
  }

  // Runs a sweep and takes its elapsed-time line off the output.
  Outcome run_sweep(SweepFunction sweep, std::uint32_t n, Starts starts,
                    const PairList& earlier = {}) {
    Outcome outcome = run(sweep, n, starts, earlier);
    // Zero seconds are expected because run leaves the new console's clock_step alone; a test that
    // needs a moving clock sets up its own run.
    EXPECT_TRUE(take_elapsed_line(&outcome.output, utf8_));
    return outcome;
  }

  // The sweep leaves the bytes, count and register of the literal walk.
  void expect_walks_alike(SweepFunction sweep, SweepFunction literal, std::uint32_t n,
                          Starts starts, const PairList& earlier = {}) {
    SCOPED_TRACE(::testing::Message()
                 << "n = " << n << ", starts " << starts.first << ", " << starts.second << ", "
                 << earlier.size() << " pairs recorded before");
    // The literal walk goes through plain run because its output has no elapsed-time line, while
    // the sweep's line is taken off before the comparison. Both start from the same earlier
    // records.
    const Outcome expected = run(literal, n, starts, earlier);
    const Outcome actual = run_sweep(sweep, n, starts, earlier);
    EXPECT_TRUE(same_bytes(expected.output, actual.output));
    EXPECT_EQ(expected.count, actual.count);
    EXPECT_EQ(expected.recorded, actual.recorded);
  }

  std::string match_lines(const PairList& pairs) const {
    std::string lines;
    for (const Pair& pair : pairs) lines += match_line(utf8_, pair);
    return lines;
  }

  // The verbose output for the starts 0 and 0 (without the elapsed-time
  // line): the match at (a, b) follows dot number a * (n + 1) + b + 1.
  std::string verbose_output(std::uint32_t n, const PairList& matches) const {
    const std::uint64_t row = std::uint64_t{n} + 1;
    std::string output;
    std::uint64_t written = 0;
    for (const Pair& match : matches) {
      const std::uint64_t step = match.first * row + match.second + 1;
      output += dots_of(step - written);
      output += verbose_match_line(utf8_, match);
      written = step;
    }
    // The remaining steps up to (n + 1)^2 follow the last match; with no matches this is the
    // entire output.
    return output + dots_of(row * row - written);
  }

  MemoryConsole memory_;
  // Selects both the console's encoding and that of the expected lines. Change it through
  // use_utf8, which also reopens the console, or the two disagree until the next run.
  bool utf8_ = false;
};

constexpr Starts kFromZero{0, 0};

TEST_F(SweepTest, StandardSweepReportsEachFactorPairOnce) {
  use_utf8();
  struct Case {
    std::uint32_t n;
    PairList reported;  // a match line each, in this order
    PairList recorded;
  };
  // For 12 the walk reports (2, 6) and (3, 4), then meets (4, 3), the mirror of (3, 4). That one
  // is recorded but not reported and ends the walk, so (6, 2) never appears. In 9 the pair (3, 3)
  // is its own mirror, but nothing is recorded yet when it is met, so it is reported.
  const Case cases[] = {
      {12, {{2, 6}, {3, 4}}, {{2, 6}, {3, 4}, {4, 3}}},
      {36, {{2, 18}, {3, 12}, {4, 9}, {6, 6}}, {{2, 18}, {3, 12}, {4, 9}, {6, 6}, {9, 4}}},
      {9, {{3, 3}}, {{3, 3}}},
      {4, {{2, 2}}, {{2, 2}}},
      {7, {}, {}},
      {0, {{0, 0}}, {{0, 0}}},
      {1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const Outcome outcome = run_sweep(sweep_standard, c.n, kFromZero);
    EXPECT_EQ(match_lines(c.reported), outcome.output);
    EXPECT_EQ(static_cast<std::int32_t>(c.reported.size()), outcome.count);
    EXPECT_EQ(c.recorded, outcome.recorded);
  }
}

TEST_F(SweepTest, StandardSweepWritesShiftJisLines) {
  const Outcome outcome = run(sweep_standard, 12, kFromZero);
  // Spelled out as bytes so the check does not lean on to_shift_jis. The literals are split after
  // the escapes because a hex escape takes in every hex digit that follows: \x46 joined to the 2
  // would read as one longer number.
  EXPECT_EQ(
      "\x8a\x59\x93\x96\x81\x46"
      "2 \x81\x7e 6\n"
      "\x8a\x59\x93\x96\x81\x46"
      "3 \x81\x7e 4\n"
      "\x89\xf0\x90\xcd\x8e\x9e\x8a\xd4\x81\x46"
      "0\x95\x62\n",
      outcome.output);
}

// Each sweep reads the clock at its start and at its end and shows the
// difference; the clock here moves a set step at every reading.
TEST_F(SweepTest, ElapsedLineShowsTheSecondsBetweenStartAndEnd) {
  const std::string elapsed_format = expected_format("elapsed_line");
  // The text ahead of the placeholder is the same for every number of seconds, so searching for it
  // finds a second elapsed-time line whatever value it shows.
  const std::string elapsed_line_start =
      to_shift_jis(elapsed_format.substr(0, elapsed_format.find('%')));
  for (const SweepFunction sweep : {sweep_standard, sweep_verbose}) {
    for (const std::int64_t step : {0, 1, 2, 86400}) {
      SCOPED_TRACE(step);
      reopen_register({});
      open_console();
      // Set after open_console, which would reset it. With one reading at each end the difference
      // is exactly one step; an additional reading in between would show two.
      memory_.clock_step = step;
      sweep(7, 0, 0);
      EXPECT_TRUE(console_close());
      EXPECT_TRUE(take_elapsed_line(&memory_.output, false, static_cast<std::int32_t>(step)));
      EXPECT_EQ(memory_.output.find(elapsed_line_start), std::string::npos)
          << "one elapsed-time line only";
    }
  }
}

// A clock that cannot be read gives -1; the elapsed time then shows 0, not
// the distance to the other reading. The fake's readings here: the first
// is `before + step`, the second `before + 2 * step`.
TEST_F(SweepTest, ElapsedLineShowsZeroWhereTheClockCannotBeRead) {
  struct ClockCase {
    const char* fails;
    std::int64_t before;
    std::int64_t step;
  };
  const ClockCase cases[] = {
      {"at the start", -101, 100},  // -1, then 99
      {"at the end", 199, -100},    // 99, then -1
      {"at both", -1, 0},           // -1, then -1
  };
  for (const SweepFunction sweep : {sweep_standard, sweep_verbose}) {
    for (const ClockCase& c : cases) {
      SCOPED_TRACE(c.fails);
      reopen_register({});
      open_console();
      memory_.clock_now = c.before;
      memory_.clock_step = c.step;
      sweep(7, 0, 0);
      EXPECT_TRUE(console_close());
      EXPECT_TRUE(take_elapsed_line(&memory_.output, false, 0));
    }
  }
}

TEST_F(SweepTest, VerboseSweepShowsEveryTrialAndEachPairInBothOrders) {
  use_utf8();
  Outcome outcome = run_sweep(sweep_verbose, 12, kFromZero);
  EXPECT_EQ(expected_verbose_twelve(), outcome.output);
  EXPECT_EQ(4, outcome.count);
  EXPECT_EQ((PairList{{2, 6}, {3, 4}, {4, 3}, {6, 2}}), outcome.recorded);

  outcome = run_sweep(sweep_verbose, 6, kFromZero);
  // With n = 6 a row has 7 steps. The match (2, 3) is step 2 * 7 + 3 + 1 = 18 and (3, 2) is step
  // 24, six dots later, which leaves 49 - 24 = 25 dots after it.
  EXPECT_EQ(dots(18) + verbose_match_line(true, {2, 3}) + dots(6) +
                verbose_match_line(true, {3, 2}) + dots(25),
            outcome.output);
  EXPECT_EQ(2, outcome.count);

  const PairList pairs_of_36 = {{2, 18}, {3, 12}, {4, 9}, {6, 6}, {9, 4}, {12, 3}, {18, 2}};
  outcome = run_sweep(sweep_verbose, 36, kFromZero);
  EXPECT_TRUE(same_bytes(verbose_output(36, pairs_of_36), outcome.output));
  // Counted separately from verbose_output, so an error in that helper's arithmetic cannot hide a
  // wrong total.
  EXPECT_EQ(37u * 37u, static_cast<std::size_t>(
                           std::count(outcome.output.begin(), outcome.output.end(), '.')));
  EXPECT_EQ(7, outcome.count);
  EXPECT_EQ(pairs_of_36, outcome.recorded);
}

TEST_F(SweepTest, StandardSweepWalksLikeTheLiteralWalk) {
  // The loop stops at the first n that fails, which keeps one fault from filling the log with
  // thousands of mismatches.
  for (std::uint32_t n = 0; n <= 3000 && !HasFailure(); ++n) {
    expect_walks_alike(sweep_standard, literal_standard_walk, n, kFromZero);
  }
}

TEST_F(SweepTest, VerboseSweepWalksLikeTheLiteralWalk) {
  // The bound is lower than for the standard sweep because the output grows with the square of n:
  // at 500 each walk writes 501 * 501 = 251001 dots.
  for (std::uint32_t n = 0; n <= 500 && !HasFailure(); ++n) {
    expect_walks_alike(sweep_verbose, literal_verbose_walk, n, kFromZero);
  }
}

TEST_F(SweepTest, SweepsWalkLikeTheLiteralWalksFromEveryStart) {
  for (std::uint32_t n = 0; n <= 24 && !HasFailure(); ++n) {
    // Starts run two past n to cover both edges: a first start above n leaves no row to walk, and
    // a second start above n leaves the first row empty so that the walk begins in the next one.
    for (std::uint32_t first = 0; first <= n + 2; ++first) {
      for (std::uint32_t second = 0; second <= n + 2; ++second) {
        expect_walks_alike(sweep_standard, literal_standard_walk, n, {first, second});
        expect_walks_alike(sweep_verbose, literal_verbose_walk, n, {first, second});
      }
    }
  }
}

TEST_F(SweepTest, SweepsWalkLikeTheLiteralWalksFromRandomStarts) {
  // The fixed seed repeats the same cases from run to run. The standard does not fix how
  // distributions draw, so another library may produce different ones.
  std::mt19937 random(1234);
  for (int i = 0; i < 1500 && !HasFailure(); ++i) {
    const std::uint32_t n = std::uniform_int_distribution<std::uint32_t>(0, 400)(random);
    std::uniform_int_distribution<std::uint32_t> start(0, n + 2);
    const Starts starts{start(random), start(random)};
    expect_walks_alike(sweep_standard, literal_standard_walk, n, starts);
    if (n <= 150) expect_walks_alike(sweep_verbose, literal_verbose_walk, n, starts);
  }
  // Starts far beyond the number.
  for (const std::uint32_t far : {1000u, 2147483648u, 4294967295u}) {
    // The start 4294967295 also checks that moving on from an empty first row is done in 64 bits;
    // in 32 bits the next row would wrap round to 0.
    for (const std::uint32_t n : {0u, 1u, 12u, 36u}) {
      expect_walks_alike(sweep_standard, literal_standard_walk, n, {far, 0});
      expect_walks_alike(sweep_standard, literal_standard_walk, n, {0, far});
      // Row 2 is empty here, so for 12 the pair (2, 6) is not met: the walk reports (3, 4) and
      // ends at (4, 3).
      expect_walks_alike(sweep_standard, literal_standard_walk, n, {2, far});
      expect_walks_alike(sweep_verbose, literal_verbose_walk, n, {far, far});
      expect_walks_alike(sweep_verbose, literal_verbose_walk, n, {0, far});
      expect_walks_alike(sweep_verbose, literal_verbose_walk, n, {3, far});
    }
  }
}

// Pairs recorded before a sweep can be mirrors of what it meets.
TEST_F(SweepTest, SweepsWalkLikeTheLiteralWalksAfterEarlierRecords) {
  std::mt19937 random(99);
  for (int i = 0; i < 1500 && !HasFailure(); ++i) {
    const std::uint32_t n = std::uniform_int_distribution<std::uint32_t>(0, 200)(random);
    PairList candidates = ordered_factor_pairs_by_trial(n);
    // For n above 0 these three mirror no match, so they fill the register without ending a walk.
    // They also keep the candidates from being empty when n is prime, where size() - 1 would wrap.
    candidates.push_back({0, 0});
    candidates.push_back({1, n});
    candidates.push_back({n + 1, 2});
    PairList earlier;
    const int earlier_count = std::uniform_int_distribution<int>(1, 4)(random);
    std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
    // Drawn with replacement, so a pair can be recorded twice. If (6, 2) is among them for n = 12,
    // the standard sweep from (0, 0) stops at (2, 6) and reports nothing.
    for (int k = 0; k < earlier_count; ++k) earlier.push_back(candidates[pick(random)]);
    std::uniform_int_distribution<std::uint32_t> start(0, 3);
    const Starts starts{start(random), start(random)};
    expect_walks_alike(sweep_standard, literal_standard_walk, n, starts, earlier);
    if (n <= 100) expect_walks_alike(sweep_verbose, literal_verbose_walk, n, starts, earlier);
  }
}

// Numbers far too large for the literal walk: the reported pairs are
// exactly the factor pairs found by trial, and the register ends with the
// first mirror, from the row of the smallest first factor above the root.
TEST_F(SweepTest, StandardSweepReportsEachFactorPairOfLargeNumbersOnce) {
  // Numbers above 2147483647 show as negative in the texts, and so do factors that large. The
  // squares check that the root is met once, and the products of near-equal primes put the only
  // pair right beside the root.
  const std::uint32_t numbers[] = {
      2147483647u,  // 2^31 - 1, prime
      2147483629u,  // prime
      4294967291u,  // the largest 32-bit prime
      4294967279u,  // prime
      4294967295u,  // 2^32 - 1, the number -1
      4294967294u,  // 2 * (2^31 - 1), the number -2
      2147483648u,  // 2^31, the number -2^31
      4293001441u,  // 65521^2
      4292870399u,  // 65521 * 65519
      4294049777u,  // 65521 * 65537
      4294836225u,  // 65535^2
      3215031751u,  // 151 * 751 * 28351
      3491888400u,  // 1920 divisors
      2095133040u,  // 1600 divisors
      1000000007u,  // prime
      999999999u,
  };
  for (const std::uint32_t n : numbers) {
    SCOPED_TRACE(n);
    const PairList pairs = factor_pairs_by_trial(n);
    // The oracle itself, which the output is held to below: each pair
    // multiplies out to n, the smaller factor first, in increasing order.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const auto [a, b] = pairs[i];
      // Multiplied in 64 bits, since a 32-bit product could wrap round and equal n by accident.
      ASSERT_EQ(std::uint64_t{n}, std::uint64_t{a} * b) << a << " x " << b;
      ASSERT_LE(a, b);
      if (i > 0) {
        ASSERT_LT(pairs[i - 1].first, a);
      }
    }
    const Outcome outcome = run_sweep(sweep_standard, n, kFromZero);
    EXPECT_EQ(static_cast<std::int32_t>(pairs.size()), outcome.count);
    EXPECT_TRUE(same_bytes(match_lines(pairs), outcome.output));
    PairList recorded = pairs;
    // Searching from the back skips a square's (a, a), which has no separate mirror. For 36 that
    // passes (6, 6) and finds (4, 9), so (9, 4) is recorded last. A prime or the square of a prime
    // finds nothing, and no mirror is added.
    const auto below_root = std::find_if(pairs.rbegin(), pairs.rend(),
                                         [](const Pair& p) { return p.first != p.second; });
    if (below_root != pairs.rend()) recorded.emplace_back(below_root->second, below_root->first);
    EXPECT_EQ(recorded, outcome.recorded);
  }
}

// Output kept as the texts between runs of dots and the number of dots
// before each, so that a hundred million dots need no memory.
struct DotCounter {
  struct Text {
    // Dots since the start of the output, not since the previous text, so it equals the step
    // number of the match the text reports.
    std::uint64_t dots_before;
    std::string bytes;
    bool operator==(const Text& other) const {
      return dots_before == other.dots_before && bytes == other.bytes;
    }
  };
  std::uint64_t dots = 0;
  std::vector<Text> texts;
  // Tells whether the last byte seen belonged to a text, so that a line arriving in several writes
  // is joined into one entry instead of being split.
  bool in_text = false;
};

void PrintTo(const DotCounter::Text& text, std::ostream* out) {
  *out << text.dots_before << " dots, then " << ::testing::PrintToString(text.bytes);
}

// Splits each write into runs of dots and of other bytes: "..ab.c" gives a text "ab" after 2 dots
// and "c" after 3. It reports the full size as written, so it acts as an output that never fails
// or falls short.
std::ptrdiff_t count_dots(void* context, const char* bytes, std::size_t size) {
  auto* counter = static_cast<DotCounter*>(context);
  const char* const end = bytes + size;
  for (const char* at = bytes; at != end;) {
    const char* const run_end = std::find_if(at, end, [](char c) { return c != '.'; });
    if (run_end != at) {
      counter->dots += static_cast<std::uint64_t>(run_end - at);
      counter->in_text = false;
      at = run_end;
      continue;
    }
    const char* const text_end = std::find(at, end, '.');
    if (!counter->in_text) counter->texts.push_back({counter->dots, ""});
    counter->texts.back().bytes.append(at, text_end);
    counter->in_text = true;
    at = text_end;
  }
  return static_cast<std::ptrdiff_t>(size);
}

std::int64_t count_repeated(void* context, char c, std::uint64_t count) {
  // Takes at most 65536 characters per call and returns how many it took, which bounds the memory
  // used however long the run is.
  const std::string run(static_cast<std::size_t>(std::min<std::uint64_t>(count, 65536)), c);
  return count_dots(context, run.data(), run.size());
}

TEST_F(SweepTest, VerboseSweepDotsEveryStepOfLargeNumbers) {
  for (const std::uint32_t n : {9999u, 9973u, 10000u}) {
    SCOPED_TRACE(n);
    reopen_register({});
    // Its address is the context handed to the callbacks, so it must outlive the console's use of
    // it; console_close comes before the counts are read.
    DotCounter counter;
    console_open(ConsoleIo{read_nothing, nullptr, count_dots, count_repeated, count_dots,
                           clock_at_zero, &counter},
                 ConsoleMode{false, TextEncoding::shift_jis});
    const std::int32_t count = sweep_verbose(n, 0, 0);
    ASSERT_TRUE(console_close());

    const PairList pairs = ordered_factor_pairs_by_trial(n);
    EXPECT_EQ(static_cast<std::int32_t>(pairs.size()), count);
    EXPECT_EQ(pairs, recorded_pairs());
    const std::uint64_t all_steps = (std::uint64_t{n} + 1) * (std::uint64_t{n} + 1);
    EXPECT_EQ(all_steps, counter.dots);

    std::vector<DotCounter::Text> expected;
    for (const Pair& pair : pairs) {
      // For n = 9999 the match (3, 3333) comes after 3 * 10000 + 3333 + 1 = 33334 dots.
      expected.push_back(
          {std::uint64_t{pair.first} * (n + 1) + pair.second + 1, verbose_match_line(false, pair)});
    }
    // Stops the test here if no text arrived, because back() on an empty vector is undefined.
    ASSERT_FALSE(counter.texts.empty());
    // The elapsed-time line is an entry of its own because dots always separate it from the last
    // match. It is taken off so that only match lines remain to compare.
    DotCounter::Text last = counter.texts.back();
    counter.texts.pop_back();
    EXPECT_EQ(expected, counter.texts);
    EXPECT_EQ(all_steps, last.dots_before);
    EXPECT_EQ(expected_line(false, "elapsed_line", {0}), last.bytes);
  }
}

// Past some ten thousand, (n + 1)^2 dots are too many to write; with the output
// failing from the first write, the count and the register are still the
// walk's: every ordered pair, mirrors included.
TEST_F(SweepTest, VerboseSweepCountsEveryOrderedPairOfLargeNumbers) {
  // 3491888400 has 1920 divisors, so 1918 ordered pairs once 1 and n are left out. For 4294967295
  // the walk has 2^64 steps, one more than a 64-bit count can hold.
  for (const std::uint32_t n : {2147483647u, 4294967291u, 4294967295u, 4293001441u, 4292870399u,
                                3491888400u, 2095133040u, 2147483648u}) {
    SCOPED_TRACE(n);
    reopen_register({});
    open_console();
    // Must follow open_console, which would clear it. The sweep collects its matches before it
    // writes anything, so failed writes change neither the count nor the register, and
    // console_close is where the failure shows.
    memory_.write_errno = EPIPE;
    const std::int32_t count = sweep_verbose(n, 0, 0);
    EXPECT_FALSE(console_close());
    const PairList pairs = ordered_factor_pairs_by_trial(n);
    EXPECT_EQ(static_cast<std::int32_t>(pairs.size()), count);
    EXPECT_EQ(pairs, recorded_pairs());
  }
}

}  // namespace
