// Divisors of 32-bit numbers, found by factorisation rather than by trying
// every candidate.

#ifndef ZORKAM_SEARCH_DIVISORS_H_
#define ZORKAM_SEARCH_DIVISORS_H_

#include <cstddef>
#include <cstdint>

// No 32-bit number has more divisors than 3491888400, which has 1920; at
// most half of a number's divisors, rounded up, are at most its square root.
inline constexpr std::size_t kMostDivisors = 1920;
inline constexpr std::size_t kMostSmallDivisors = kMostDivisors / 2;

// True when n is a prime number.
bool is_prime(std::uint32_t n);

// Writes every divisor d of n (n >= 1) with d * d <= n to `divisors`, in
// increasing order, and returns how many there are. The other divisors are
// n / d for these d, in decreasing order of d (the square root, where n has
// one, only once).
// Not reentrant: it works in static buffers.
// REQUIRES: `divisors` has room for kMostSmallDivisors values.
std::size_t list_small_divisors(std::uint32_t n, std::uint32_t* divisors);

#endif  // ZORKAM_SEARCH_DIVISORS_H_
