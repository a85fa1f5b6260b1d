// Factor pairs and divisors of 32-bit numbers by plain trial division, the
// oracle that the program's own factorisation is held to.

#ifndef ZORKAM_TESTS_SUPPORT_TRIAL_DIVISION_H_
#define ZORKAM_TESTS_SUPPORT_TRIAL_DIVISION_H_

#include <cstdint>
#include <vector>

#include "tests/support/pair_list.h"

// The primes below 2^16, from a sieve; enough to factor any 32-bit number.
const std::vector<std::uint32_t>& primes_below_65536();

bool is_prime_by_trial(std::uint32_t n);

// Every divisor of n (n >= 1), in increasing order.
std::vector<std::uint32_t> divisors_by_trial(std::uint32_t n);

// Every divisor d of n (n >= 1) with d * d <= n, in increasing order.
std::vector<std::uint32_t> small_divisors_by_trial(std::uint32_t n);

// Every (d, n / d) with 2 <= d <= n / d, in increasing order of d: each
// factor pair once, the smaller factor first.
PairList factor_pairs_by_trial(std::uint32_t n);

// Every ordered pair (a, n / a) with a >= 2 and n / a >= 2, in increasing a:
// each factor pair in both orders.
PairList ordered_factor_pairs_by_trial(std::uint32_t n);

#endif  // ZORKAM_TESTS_SUPPORT_TRIAL_DIVISION_H_
