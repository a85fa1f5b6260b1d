#include "search/divisors.h"

#include <algorithm>
#include <iterator>

namespace {

// Nine distinct primes already multiply to 223092870; a tenth passes 2^32.
constexpr std::size_t kMostPrimeFactors = 9;

// Trial division takes these out first. It stops once p * p passes what is
// left, which is then 1 or a prime; otherwise what is left has no prime
// factor below 101, so it is prime when it is below 101 * 101.
constexpr std::uint32_t kSmallPrimes[] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41,
                                          43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97};
constexpr std::uint64_t kTrialLimitSquared = 101 * 101;

// Miller-Rabin with these witnesses decides every n below 4759123141.
constexpr std::uint32_t kWitnesses[] = {2, 7, 61};

struct PrimePower {
  std::uint32_t prime;
  std::uint32_t exponent;
};

struct Factorisation {
  PrimePower powers[kMostPrimeFactors];
  std::size_t count;
};

std::uint64_t multiply_mod(std::uint64_t x, std::uint64_t y, std::uint64_t m) { return x * y % m; }

std::uint64_t power_mod(std::uint64_t base, std::uint32_t exponent, std::uint64_t m) {
  std::uint64_t result = 1;
  for (base %= m; exponent != 0; exponent >>= 1) {
    if ((exponent & 1) != 0) result = multiply_mod(result, base, m);
    base = multiply_mod(base, base, m);
  }
  return result;
}

// One Miller-Rabin round for odd n > 2 with n - 1 = odd_part * 2^twos.
bool passes_round(std::uint32_t n, std::uint32_t witness, std::uint32_t odd_part, int twos) {
  std::uint64_t x = power_mod(witness, odd_part, n);
  if (x == 1 || x == n - 1) return true;
  for (int i = 1; i < twos; ++i) {
    x = multiply_mod(x, x, n);
    if (x == n - 1) return true;
  }
  return false;
}

std::uint64_t gcd(std::uint64_t x, std::uint64_t y) {
  while (y != 0) {
    const std::uint64_t r = x % y;
    x = y;
    y = r;
  }
  return x;
}

std::uint64_t distance(std::uint64_t x, std::uint64_t y) { return x > y ? x - y : y - x; }

// Brent's variant of Pollard's rho with the map x -> x^2 + c. Returns a
// divisor of the odd composite n above 1; n itself when this c fails.
std::uint32_t rho_divisor(std::uint32_t n, std::uint32_t c) {
  const auto step = [n, c](std::uint64_t x) { return (x * x + c) % n; };
  constexpr std::uint64_t kBatch = 32;  // differences multiplied per gcd
  std::uint64_t y = 2;
  std::uint64_t x = 2;
  std::uint64_t saved = 2;
  std::uint64_t product = 1;
  std::uint64_t divisor = 1;
  for (std::uint64_t run = 1; divisor == 1; run *= 2) {
    x = y;
    for (std::uint64_t i = 0; i < run; ++i) y = step(y);
    for (std::uint64_t done = 0; done < run && divisor == 1; done += kBatch) {
      saved = y;
      for (std::uint64_t i = 0; i < kBatch && done + i < run; ++i) {
        y = step(y);
        product = multiply_mod(product, distance(x, y), n);
      }
      divisor = gcd(product, n);
    }
  }
  if (divisor != n) return static_cast<std::uint32_t>(divisor);
  // The batch overshot: walk it again one step at a time.
  do {
    saved = step(saved);
    divisor = gcd(distance(x, saved), n);
  } while (divisor == 1);
  return static_cast<std::uint32_t>(divisor);
}

// The largest r with r * r <= n, by Newton's method from above (without the
// floating-point library, which the program would then load at every start).
// REQUIRES: n >= 1. For 0 the steps would fall to a root of 0 and divide by
// it. The callers pass a number whose divisors are listed (at least 1), an
// odd composite, and the difference between a square above that composite
// and the composite, which is positive.
std::uint32_t square_root_floor(std::uint32_t n) {
  std::uint32_t root = 65535;  // at least the root of any 32-bit number
  if (n < std::uint64_t{root} * root) {
    for (std::uint32_t next = (root + n / root) / 2; next < root; next = (root + n / root) / 2) {
      root = next;
    }
  }
  return root;
}

// A few steps of Fermat's method, n = a^2 - b^2 = (a - b)(a + b) for a from
// the square root up: it finds at once the factors that lie close to the
// root, the squares of primes above all, where Pollard's rho takes longest.
// Returns a divisor of the odd composite n strictly between 1 and n, or 0.
std::uint32_t divisor_near_root(std::uint32_t n) {
  constexpr std::uint32_t kSteps = 4;
  std::uint64_t a = square_root_floor(n);
  if (a * a == n) return static_cast<std::uint32_t>(a);
  for (std::uint32_t step = 0; step < kSteps; ++step) {
    ++a;
    const std::uint64_t difference = a * a - n;
    if (difference > UINT32_MAX) return 0;
    const std::uint64_t b = square_root_floor(static_cast<std::uint32_t>(difference));
    if (b * b == difference && a - b > 1) return static_cast<std::uint32_t>(a - b);
  }
  return 0;
}

// A divisor of the odd composite n strictly between 1 and n.
std::uint32_t proper_divisor(std::uint32_t n) {
  const std::uint32_t near_root = divisor_near_root(n);
  if (near_root != 0) return near_root;
  for (std::uint32_t c = 1;; ++c) {
    const std::uint32_t divisor = rho_divisor(n, c);
    if (divisor != n) return divisor;
  }
}

void add_prime(Factorisation* f, std::uint32_t prime, std::uint32_t exponent) {
  for (std::size_t i = 0; i < f->count; ++i) {
    if (f->powers[i].prime == prime) {
      f->powers[i].exponent += exponent;
      return;
    }
  }
  f->powers[f->count++] = PrimePower{prime, exponent};
}

// Takes out the primes below 101; returns the cofactor left.
std::uint32_t divide_out_small_primes(std::uint32_t n, Factorisation* f) {
  for (const std::uint32_t p : kSmallPrimes) {
    if (static_cast<std::uint64_t>(p) * p > n) break;
    std::uint32_t exponent = 0;
    for (; n % p == 0; n /= p) ++exponent;
    if (exponent != 0) add_prime(f, p, exponent);
  }
  return n;
}

// Factors the cofactor that divide_out_small_primes leaves: 1, a prime, or
// a number with no prime factor below 101, which below 101^2 is a prime too.
void factor_large_part(std::uint32_t n, Factorisation* f) {
  std::uint32_t pending[2 * kMostPrimeFactors];
  std::size_t pending_count = 0;
  if (n > 1) pending[pending_count++] = n;
  while (pending_count > 0) {
    const std::uint32_t m = pending[--pending_count];
    if (m < kTrialLimitSquared || is_prime(m)) {
      add_prime(f, m, 1);
      continue;
    }
    const std::uint32_t divisor = proper_divisor(m);
    pending[pending_count++] = divisor;
    pending[pending_count++] = m / divisor;
  }
}

Factorisation factorise(std::uint32_t n) {
  Factorisation f{};
  factor_large_part(divide_out_small_primes(n, &f), &f);
  return f;
}

// Above every divisor: ends each run, so that the merges compare without
// asking which run is spent.
constexpr std::uint32_t kEndOfRun = UINT32_MAX;

// Merges the sorted run `merged` (the union so far) with the run
// so_far[j] * scale, for every j whose product stays within `limit`
// (so_far is sorted too, so they are the first), into `out`, and ends the
// result with kEndOfRun. Returns the count of the result.
// REQUIRES: both runs end with kEndOfRun.
std::size_t merge_scaled(const std::uint32_t* merged, std::size_t merged_count,
                         const std::uint32_t* so_far, std::size_t so_far_count, std::uint64_t scale,
                         std::uint32_t limit, std::uint32_t* out) {
  const std::size_t scaled_count = static_cast<std::size_t>(
      std::upper_bound(so_far, so_far + so_far_count, limit / scale) - so_far);
  const std::size_t total = merged_count + scaled_count;
  // Past its end each run shows a value above `limit`, and so above all
  // that is left of the other, until the count is reached. The analyzer
  // loses those ends in the rotation of list_small_divisors' buffers; the
  // tests under the sanitizers check that every read is within a run or
  // its end.
  // NOLINTBEGIN(clang-analyzer-core.UndefinedBinaryOperatorResult)
  for (std::size_t k = 0; k < total; ++k) {
    const std::uint64_t scaled = *so_far * scale;
    if (scaled < *merged) {
      out[k] = static_cast<std::uint32_t>(scaled);
      ++so_far;
    } else {
      out[k] = *merged++;
    }
  }
  // NOLINTEND(clang-analyzer-core.UndefinedBinaryOperatorResult)
  out[total] = kEndOfRun;
  return total;
}

}  // namespace

bool is_prime(std::uint32_t n) {
  if (n < 2) return false;
  for (const std::uint32_t p : kSmallPrimes) {
    if (n % p == 0) return n == p;
  }
  if (n < kTrialLimitSquared) return true;
  std::uint32_t odd_part = n - 1;
  int twos = 0;
  for (; odd_part % 2 == 0; odd_part /= 2) ++twos;
  return std::all_of(std::begin(kWitnesses), std::end(kWitnesses), [&](std::uint32_t witness) {
    return passes_round(n, witness, odd_part, twos);
  });
}

std::size_t list_small_divisors(std::uint32_t n, std::uint32_t* divisors) {
  const Factorisation f = factorise(n);
  const std::uint32_t limit = square_root_floor(n);
  // Each prime power p^e widens the sorted list D to the union of D * p^k
  // for k = 0..e: D * p^k is merged into the union so far for each k in
  // turn, so that it stays sorted, dropping what passes the square root.
  // The lists take turns in three buffers: D, the union merged so far, and
  // the next union. 11 KB: static, not on the stack, which may be 32 KB.
  static std::uint32_t buffers[3][kMostSmallDivisors + 1];
  int divisors_so_far = 0;
  std::size_t count = 1;
  buffers[divisors_so_far][0] = 1;
  buffers[divisors_so_far][1] = kEndOfRun;
  for (std::size_t i = 0; i < f.count; ++i) {
    const std::uint32_t p = f.powers[i].prime;
    const std::size_t so_far_count = count;
    int merged = divisors_so_far;
    std::uint64_t scale = p;
    for (std::uint32_t k = 0; k < f.powers[i].exponent && scale <= limit; ++k, scale *= p) {
      // The buffer that is neither D nor the union (the three indices sum
      // to 3); for k = 0 the union is D itself, and either other will do.
      const int next =
          merged == divisors_so_far ? (divisors_so_far + 1) % 3 : 3 - divisors_so_far - merged;
      count = merge_scaled(buffers[merged], count, buffers[divisors_so_far], so_far_count, scale,
                           limit, buffers[next]);
      merged = next;
    }
    divisors_so_far = merged;
  }
  std::copy(buffers[divisors_so_far], buffers[divisors_so_far] + count, divisors);
  return count;
}
