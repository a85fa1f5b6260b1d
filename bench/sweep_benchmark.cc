// Time of the standard sweep and of the divisors it walks, those up to the
// square root (list_small_divisors), on the numbers that cost most: large
// primes, squares and products of primes near 2^16, highly composite numbers
// and the largest 32-bit value.
//
//   cmake --preset bench && cmake --build --preset bench
//   build-bench/bench/sweep_benchmark
// (tools/bench/run does both and then measures the whole program.)

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "search/divisors.h"
#include "search/found_pairs.h"
#include "search/sweep.h"

namespace {

// bench/hard_numbers.txt, which says what each is.
constexpr std::int64_t kHardNumbers[] = {
#include "hard_numbers.inc"
};

std::ptrdiff_t read_nothing(void*, char*, std::size_t) { return 0; }

// Takes every byte and keeps none, so that the figure is the sweep's own.
std::ptrdiff_t discard(void*, const char* bytes, std::size_t size) {
  benchmark::DoNotOptimize(bytes);
  return static_cast<std::ptrdiff_t>(size);
}

std::int64_t discard_repeated(void*, char, std::uint64_t count) {
  return static_cast<std::int64_t>(count);
}

std::int64_t clock_at_zero(void*) { return 0; }

void open_discarding_console() {
  console_open(
      ConsoleIo{read_nothing, nullptr, discard, discard_repeated, discard, clock_at_zero, nullptr},
      ConsoleMode{false, TextEncoding::shift_jis});
}

void add_hard_numbers(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("n");
  for (const std::int64_t n : kHardNumbers) benchmark->Arg(n);
}

std::uint32_t number_of(const benchmark::State& state) {
  return static_cast<std::uint32_t>(state.range(0));
}

// One run's analysis as the program does it: a fresh register, the sweep
// with its lines written to the console, the register given back (it
// would grow from one iteration to the next otherwise).
void BM_sweep_standard(benchmark::State& state) {
  const std::uint32_t n = number_of(state);
  open_discarding_console();
  std::int32_t reported = 0;
  for (auto _ : state) {
    register_open();
    reported = sweep_standard(n, 0, 0);
    register_close();
    benchmark::DoNotOptimize(reported);
  }
  state.counters["pairs"] = reported;
}
BENCHMARK(BM_sweep_standard)->Apply(add_hard_numbers);

void BM_list_small_divisors(benchmark::State& state) {
  const std::uint32_t n = number_of(state);
  std::uint32_t divisors[kMostSmallDivisors];
  std::size_t count = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(n);
    count = list_small_divisors(n, divisors);
    benchmark::DoNotOptimize(divisors);
  }
  state.counters["divisors"] = static_cast<double>(count);
}
BENCHMARK(BM_list_small_divisors)->Apply(add_hard_numbers);

}  // namespace
