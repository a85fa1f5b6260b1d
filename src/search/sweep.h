// The two searches for factor pairs of n.
//
// Both describe the same walk over candidate pairs (a, b): one row per first
// factor a, from first_start up to n, and in each row one step per second
// factor b, from second_start in the first row and from 0 in later rows, up
// to n. A pair matches when a * b is n exactly and neither factor is 1.
// Every match is recorded in the found-pair register; each sweep ends with
// the elapsed-time line and returns the number of pairs it reported.
//
// The matches are computed from the divisors of n rather than stepped to,
// and the output is exactly that of the walk. The standard sweep ends at
// once for every 32-bit n; the verbose one still writes a dot for
// every step, (n + 1)^2 of them from the starts (0, 0), which for large n
// is more output than any run can finish.
//
// Not reentrant: the sweeps keep their lists in static storage.
// REQUIRES: the found-pair register is open.

#ifndef ZORKAM_SEARCH_SWEEP_H_
#define ZORKAM_SEARCH_SWEEP_H_

#include <cstdint>

// Reports each match whose mirror (b, a) is not recorded yet; the first
// mirror met ends the walk at the end of its row. From the starts (0, 0)
// that is each factor pair once, the smaller factor first.
std::int32_t sweep_standard(std::uint32_t n, std::uint32_t first_start, std::uint32_t second_start);

// Writes one progress dot per step of the walk through the row a = n and
// reports every match, mirrors included, behind the dot of its step.
std::int32_t sweep_verbose(std::uint32_t n, std::uint32_t first_start, std::uint32_t second_start);

#endif  // ZORKAM_SEARCH_SWEEP_H_
