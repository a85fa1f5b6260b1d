#include "tests/support/trial_division.h"

#include <algorithm>

const std::vector<std::uint32_t>& primes_below_65536() {
  static const std::vector<std::uint32_t> primes = [] {
    std::vector<bool> composite(65536, false);
    std::vector<std::uint32_t> found;
    for (std::uint32_t p = 2; p < 65536; ++p) {
      if (composite[p]) continue;
      found.push_back(p);
      for (std::uint32_t m = p * p; m < 65536; m += p) composite[m] = true;
    }
    return found;
  }();
  return primes;
}

bool is_prime_by_trial(std::uint32_t n) {
  if (n < 2) return false;
  for (const std::uint32_t p : primes_below_65536()) {
    if (std::uint64_t{p} * p > n) break;
    if (n % p == 0) return false;
  }
  return true;
}

std::vector<std::uint32_t> divisors_by_trial(std::uint32_t n) {
  std::vector<std::uint32_t> divisors{1};
  std::uint32_t rest = n;
  for (const std::uint32_t p : primes_below_65536()) {
    if (std::uint64_t{p} * p > rest) break;
    const std::size_t known = divisors.size();
    for (std::uint64_t power = p; rest % p == 0; power *= p) {
      rest /= p;
      for (std::size_t i = 0; i < known; ++i) {
        divisors.push_back(static_cast<std::uint32_t>(divisors[i] * power));
      }
    }
  }
  if (rest > 1) {
    const std::size_t known = divisors.size();
    for (std::size_t i = 0; i < known; ++i) divisors.push_back(divisors[i] * rest);
  }
  std::sort(divisors.begin(), divisors.end());
  return divisors;
}

std::vector<std::uint32_t> small_divisors_by_trial(std::uint32_t n) {
  std::vector<std::uint32_t> small;
  for (const std::uint32_t d : divisors_by_trial(n)) {
    if (std::uint64_t{d} * d <= n) small.push_back(d);
  }
  return small;
}

PairList factor_pairs_by_trial(std::uint32_t n) {
  PairList pairs;
  if (n == 0) return pairs;
  for (const std::uint32_t d : small_divisors_by_trial(n)) {
    if (d >= 2) pairs.emplace_back(d, n / d);
  }
  return pairs;
}

PairList ordered_factor_pairs_by_trial(std::uint32_t n) {
  const PairList unordered = factor_pairs_by_trial(n);
  PairList pairs = unordered;
  for (auto it = unordered.rbegin(); it != unordered.rend(); ++it) {
    if (it->first != it->second) pairs.emplace_back(it->second, it->first);
  }
  return pairs;
}
