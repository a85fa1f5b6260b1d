#include "search/sweep.h"

#include <cstddef>

#include "console/console.h"
#include "search/divisors.h"
#include "search/found_pairs.h"
#include "search/sweep_texts.h"

namespace {

// Where the walk starts, and the number it searches.
struct Walk {
  std::uint32_t n;
  std::uint32_t first_start;
  std::uint32_t second_start;
};

// The lists of the sweep a run makes, of up to kMostDivisors entries (the
// small divisors half as many), 34 KB in all: static, not on a stack that
// `ulimit -s` may cut to 32 KB, the environment included. A run makes one
// sweep, so both sweeps share them.
std::uint32_t small_divisors[kMostSmallDivisors];
FactorPair matches[kMostDivisors];
ValuePair reported_lines[kMostDivisors];

// The texts show factors as signed 32-bit values.
std::int32_t as_signed(std::uint32_t factor) { return static_cast<std::int32_t>(factor); }

// A match in row a sits at b = n / a, and only where a divides n; a row
// before first_start is never walked, and the first row only from
// second_start on.
bool walk_meets(const Walk& walk, std::uint32_t a, std::uint32_t b) {
  if (a < 2 || b < 2 || a < walk.first_start) return false;
  return a != walk.first_start || b >= walk.second_start;
}

// Calls visit(pair, up_to_root) for each match of the walk, in the order the
// walk meets them, until visit returns false; up_to_root is true while the
// first factor is at most the second, where the walk cannot have met the
// pair's mirror. A match in row a sits at b = n / a, so the matches follow
// the divisors of n in increasing order: the small ones, then n over each
// of them from the largest down. Each call passes up_to_root as a literal,
// so that the compiler drops the mirror test where it cannot hold.
template <typename Visit>
void for_each_match(const Walk& walk, Visit visit) {
  if (walk.n == 0) {
    // Only the step (0, 0) can match, in the row a = 0 that n bounds.
    if (walk.first_start == 0 && walk.second_start == 0) visit(FactorPair{0, 0}, true);
    return;
  }
  const std::size_t small_count = list_small_divisors(walk.n, small_divisors);
  // Up to the square root b = n / a is at least a: past the rows before the
  // walk starts and the first row's start, every small divisor a >= 2 is
  // met.
  std::size_t first_met = 0;
  while (first_met < small_count &&
         !walk_meets(walk, small_divisors[first_met], walk.n / small_divisors[first_met])) {
    ++first_met;
  }
  for (std::size_t i = first_met; i < small_count; ++i) {
    if (!visit(FactorPair{small_divisors[i], walk.n / small_divisors[i]}, true)) return;
  }
  const std::uint64_t largest_small = small_divisors[small_count - 1];
  const bool square = largest_small * largest_small == walk.n;
  for (std::size_t i = square ? small_count - 1 : small_count; i-- > 0;) {
    const FactorPair pair{walk.n / small_divisors[i], small_divisors[i]};
    if (walk_meets(walk, pair.first, pair.second) && !visit(pair, false)) return;
  }
}

// Whether the walk itself recorded the mirror of `pair` before meeting it:
// (b, a) came first exactly when b < a and the walk met it.
bool mirror_met_earlier(const Walk& walk, const FactorPair& pair) {
  return pair.second < pair.first && walk_meets(walk, pair.second, pair.first);
}

// Shows 0 seconds where the clock could not be read at the start or now:
// the difference would then be a time since some other moment.
void write_elapsed_line(std::int64_t start_seconds) {
  const std::int64_t end_seconds = console_clock_seconds();
  const bool read_both = start_seconds >= 0 && end_seconds >= 0;
  console_write(kElapsedLine,
                read_both ? static_cast<std::int32_t>(end_seconds - start_seconds) : 0);
}

// A place in the walk: the step (a, b) that comes next, in row a.
struct StepPosition {
  std::uint64_t a;
  std::uint64_t b;
};

// Writes one dot for every step from `from` up to, not including, `to`.
void write_dots_between(std::uint32_t n, StepPosition from, StepPosition to) {
  const std::uint64_t row_length = static_cast<std::uint64_t>(n) + 1;
  if (from.a == to.a) {
    console_write_repeated(kProgressDot, to.b - from.b);
    return;
  }
  // Split so that no count needs more than 64 bits.
  console_write_repeated(kProgressDot, row_length - from.b);
  console_write_repeated(kProgressDot, (to.a - from.a - 1) * row_length);
  console_write_repeated(kProgressDot, to.b);
}

// The first step of the walk; a first row that starts past n has no step.
StepPosition first_step(const Walk& walk) {
  if (walk.second_start > walk.n) return StepPosition{walk.first_start + std::uint64_t{1}, 0};
  return StepPosition{walk.first_start, walk.second_start};
}

}  // namespace

std::int32_t sweep_standard(std::uint32_t n, std::uint32_t first_start,
                            std::uint32_t second_start) {
  const std::int64_t start_seconds = console_clock_seconds();
  const Walk walk{n, first_start, second_start};
  // Pairs recorded before this sweep can be mirrors too; only then is the
  // register searched.
  const bool recorded_before = !register_is_empty();
  std::size_t match_count = 0;
  std::size_t reported = 0;
  for_each_match(walk, [&](const FactorPair& pair, bool up_to_root) {
    matches[match_count++] = pair;
    const bool mirror = (!up_to_root && mirror_met_earlier(walk, pair)) ||
                        (recorded_before && register_has_mirror(pair.first, pair.second) != 0);
    if (mirror) return false;  // recorded, not reported; its row is the last
    reported_lines[reported++] = ValuePair{as_signed(pair.first), as_signed(pair.second)};
    return true;
  });
  console_write_each(kMatchLine, reported_lines, reported);
  register_record_all(matches, match_count);
  write_elapsed_line(start_seconds);
  return static_cast<std::int32_t>(reported);
}

std::int32_t sweep_verbose(std::uint32_t n, std::uint32_t first_start, std::uint32_t second_start) {
  const std::int64_t start_seconds = console_clock_seconds();
  const Walk walk{n, first_start, second_start};
  std::size_t match_count = 0;
  for_each_match(walk, [&](const FactorPair& pair, bool /*up_to_root*/) {
    matches[match_count++] = pair;
    return true;
  });
  StepPosition next = first_step(walk);
  for (std::size_t i = 0; i < match_count; ++i) {
    const StepPosition after_match{matches[i].first, matches[i].second + std::uint64_t{1}};
    write_dots_between(n, next, after_match);
    console_write(kVerboseMatchLine, as_signed(matches[i].first), as_signed(matches[i].second));
    next = after_match;
  }
  // The walk always ends after the row a = n.
  const StepPosition end{static_cast<std::uint64_t>(n) + 1, 0};
  if (next.a < end.a) write_dots_between(n, next, end);
  register_record_all(matches, match_count);
  write_elapsed_line(start_seconds);
  return static_cast<std::int32_t>(match_count);
}
