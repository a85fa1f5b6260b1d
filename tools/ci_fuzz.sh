#!/usr/bin/env bash
# Builds the two libFuzzer targets with clang, replays the committed corpus
# (ctest), then runs each fuzzer for a fixed, seeded number of inputs from
# that corpus, side by side; fails on the first wrong result, crash, leak or
# sanitizer report. Inputs that showed a fault are kept as
# <build>/fuzz/<target>-crash-*.
#
# Usage: tools/ci_fuzz.sh    (the fuzz preset, in build-fuzz)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
cd "$root"
declare -A runs=(
  [dialogue_fuzzer]=${ZORKAM_FUZZ_DIALOGUE_RUNS:-300000}
  [number_reader_fuzzer]=${ZORKAM_FUZZ_READER_RUNS:-500000}
)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${!runs[@]}"
ctest --preset fuzz

# New inputs and the logs go to a folder of the build, emptied first: a run
# stopped half-way leaves them where the next run or removing the build
# takes them away.
scratch=$build/fuzz-scratch
rm -rf "$scratch"
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT

# fuzz TARGET: new inputs go to a scratch folder; the committed corpus is
# only read. AddressSanitizer keeps two frames of each allocation's stack,
# not 30: its store of them grew with every run of the dialogue fuzzer,
# until a long run reported itself out of memory; with two it stays flat
# (bench/README.md, The checks' times). Fewer would do harm: with none or
# one, LeakSanitizer reports no leak at all. To see a fault's whole stacks,
# run the target on the input kept for it.
fuzz() {
  local target=$1
  mkdir "$scratch/$target"
  ASAN_OPTIONS=malloc_context_size=2${ASAN_OPTIONS:+:$ASAN_OPTIONS} "$build/fuzz/$target" -seed=1 -runs="${runs[$target]}" -max_len=8192 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/fuzz/$target-" \
    "$scratch/$target" "$root/fuzz/corpus/$target" >"$scratch/$target.log" 2>&1
}

declare -A jobs
for target in "${!runs[@]}"; do
  fuzz "$target" &
  jobs[$target]=$!
done

status=0
for target in "${!jobs[@]}"; do
  if wait "${jobs[$target]}"; then
    echo "$target: $(grep -E '^Done [0-9]+ runs' "$scratch/$target.log")"
  else
    status=1
    echo "$target FAILED:" >&2
    grep -v -E '^#[0-9]+' "$scratch/$target.log" | tail -n 40 >&2
  fi
done
exit "$status"
