// How much of an input that takes back what a run leaves (a regular file)
// one whole run of the dialogue uses, worked out apart from the console so
// that the dialogue fuzzer can hold the two against each other.

#ifndef ZORKAM_FUZZ_INPUT_USED_H_
#define ZORKAM_FUZZ_INPUT_USED_H_

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "fuzz/decimal_reading.h"

// The run takes the number, as read_decimal reads it from the input before
// its first end (`first_end` bytes), then the rest of the number's line up
// to and including its line end, then the one character of the final wait.
// A line cut short by that end is taken up to the end; the end then does
// not last, as at a terminal: the wait reads again and takes the first
// character after it, if any. A line end just before the end leaves the
// wait's read to meet the end, which takes nothing.
inline std::size_t input_used_by_run(std::string_view input, std::size_t first_end) {
  const std::string_view before_end = input.substr(0, first_end);
  const std::size_t line_end = before_end.find('\n', read_decimal(before_end, 0).end);
  if (line_end == std::string_view::npos) return std::min(before_end.size() + 1, input.size());
  return std::min(line_end + 2, before_end.size());
}

#endif  // ZORKAM_FUZZ_INPUT_USED_H_
