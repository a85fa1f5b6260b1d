#include "search/divisors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/trial_division.h"

namespace {

// The divisors up to the square root as list_small_divisors gives them, into
// a buffer of exactly the promised size so that the sanitizers catch a write
// past it.
std::vector<std::uint32_t> listed_small_divisors(std::uint32_t n) {
  std::vector<std::uint32_t> buffer(kMostSmallDivisors);
  const std::size_t count = list_small_divisors(n, buffer.data());
  EXPECT_LE(count, kMostSmallDivisors) << n;
  buffer.resize(count);
  return buffer;
}

void expect_divisors_by_trial(std::uint32_t n) {
  EXPECT_EQ(small_divisors_by_trial(n), listed_small_divisors(n)) << "n = " << n;
}

TEST(Divisors, ListsTheSmallDivisorsOfEverySmallNumber) {
  for (std::uint32_t n = 1; n <= 20000; ++n) expect_divisors_by_trial(n);
}

TEST(Divisors, ListsTheSmallDivisorsOfRandomNumbers) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::uint32_t> any;
  for (int i = 0; i < 400; ++i) expect_divisors_by_trial(any(random));
}

// Numbers whose prime factors all lie above the primes removed by trial
// division, so that the factorisation has to split them.
TEST(Divisors, ListsTheSmallDivisorsOfNumbersWithOnlyLargePrimeFactors) {
  const std::vector<std::uint32_t>& primes = primes_below_65536();
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(25, primes.size() - 1);  // primes[25] = 101
  for (int i = 0; i < 300; ++i) {
    std::uint64_t n = 1;
    for (;;) {
      const std::uint64_t next = n * primes[pick(random)];
      if (next > UINT32_MAX) break;
      n = next;
    }
    expect_divisors_by_trial(static_cast<std::uint32_t>(n));
  }
  // Two primes from the top of 16 bits, alike and different.
  for (std::size_t i = primes.size() - 40; i < primes.size(); ++i) {
    for (std::size_t j = i; j < primes.size(); ++j) {
      const std::uint32_t p = primes[i], q = primes[j];
      EXPECT_EQ((std::vector<std::uint32_t>{1, p}), listed_small_divisors(p * q))
          << p << " * " << q;
    }
  }
}

TEST(Divisors, ListsTheSmallDivisorsOfHardNumbers) {
  struct Case {
    std::uint32_t n;
    std::size_t divisor_count;  // all of them; half, rounded up, are at most the root
  };
  const Case cases[] = {
      {1u, 1},
      {2u, 2},
      {10201u, 3},          // 101^2, the first square past the primes taken out by trial
      {10403u, 4},          // 101 * 103
      {2147483647u, 2},     // 2^31 - 1, prime
      {2147483629u, 2},     // the prime before it
      {2147483648u, 32},    // 2^31
      {4294967291u, 2},     // the largest 32-bit prime
      {4294967279u, 2},     // the prime before it
      {4294967294u, 4},     // 2 * (2^31 - 1)
      {4294967295u, 32},    // 2^32 - 1 = 3 * 5 * 17 * 257 * 65537
      {4293001441u, 3},     // 65521^2
      {4292870399u, 4},     // 65521 * 65519
      {4294049777u, 4},     // 65521 * 65537
      {4290776041u, 4},     // 37441 * 114601
      {4259406061u, 4},     // 1621^3
      {4294836225u, 81},    // 65535^2 = 3^2 * 5^2 * 17^2 * 257^2
      {4294705156u, 81},    // (2 * 7 * 31 * 151)^2
      {3215031751u, 8},     // 151 * 751 * 28351
      {25326001u, 4},       // 2251 * 11251
      {2095133040u, 1600},  // highly composite
      {3491888400u, 1920},  // the most divisors of any 32-bit number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const std::vector<std::uint32_t> listed = listed_small_divisors(c.n);
    EXPECT_EQ(small_divisors_by_trial(c.n), listed);
    EXPECT_EQ((c.divisor_count + 1) / 2, listed.size());
  }
  EXPECT_EQ(kMostSmallDivisors, listed_small_divisors(3491888400u).size());
}

TEST(Divisors, IsPrimeAgreesWithASieve) {
  constexpr std::uint32_t kLimit = 1u << 20;
  std::vector<bool> composite(kLimit, false);
  composite[0] = composite[1] = true;
  for (std::uint32_t i = 2; i < kLimit; ++i) {
    if (!composite[i]) {
      for (std::uint64_t j = std::uint64_t{i} * i; j < kLimit; j += i)
        composite[static_cast<std::size_t>(j)] = true;
    }
    EXPECT_EQ(!composite[i], is_prime(i)) << i;
  }
  EXPECT_FALSE(is_prime(0));
  EXPECT_FALSE(is_prime(1));
}

TEST(Divisors, IsPrimeAgreesWithTrialNearTheTopOfTheRange) {
  for (const std::uint32_t top : {2147483647u, 4294967295u}) {
    for (std::uint32_t n = top - 600; n != top; ++n) {
      EXPECT_EQ(is_prime_by_trial(n), is_prime(n)) << n;
    }
  }
  EXPECT_EQ(is_prime_by_trial(4294967295u), is_prime(4294967295u));
}

TEST(Divisors, IsPrimeRejectsPseudoprimes) {
  // Composites that weak primality tests let through.
  const std::uint32_t composites[] = {
      // strong pseudoprimes to base 2, to 2 and 3, to 2, 3 and 5, to 2, 3, 5 and 7
      2047,
      3277,
      4033,
      4681,
      8321,
      1373653,
      1530787,
      1987021,
      2284453,
      3116107,
      25326001,
      3215031751u,
      // Carmichael numbers
      561,
      1105,
      1729,
      2465,
      2821,
      6601,
      8911,
      41041,
      62745,
      63973,
      75361,
      101101,
      115921,
      126217,
      410041,
      1050985,
      4335241,
      9585541,
      75765313,
      // squares and products of primes
      10201,
      4293001441u,
      4292870399u,
      4294049777u,
  };
  for (const std::uint32_t n : composites) {
    ASSERT_FALSE(is_prime_by_trial(n)) << n;  // the table itself
    EXPECT_FALSE(is_prime(n)) << n;
  }
}

}  // namespace
