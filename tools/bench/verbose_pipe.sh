#!/usr/bin/env bash
# Verbose output through a pipe: `zorkam -s` on 9999 (10^8 dots and the
# lines around them) into `cat >/dev/null`, against `head -c` of the same
# number of bytes from /dev/zero into `cat >/dev/null`, run pair by pair;
# then the peak resident memory of `zorkam -s` on 9999.
# Targets: a median wall-time ratio of at most 1.10, a peak of at most 4 MiB.
#
# Usage: tools/bench/verbose_pipe.sh [pairs]   (default 21; ZORKAM=path
# measures another build)
set -euo pipefail
# shellcheck source=tools/bench/common.sh
source "$(dirname "$0")/common.sh"

pairs=${1:-21}
number=9999
find_program_to_measure
make_scratch
echo "$number" >"$scratch/input"

[[ -x /usr/bin/time ]] || { echo "$0: needs /usr/bin/time (Debian package: time)" >&2; exit 1; }

# Microseconds since the epoch (bash 5 has them built in).
now() {
  if [[ -n ${EPOCHREALTIME:-} ]]; then
    local t=$EPOCHREALTIME
    echo "${t/[.,]/}"
  else
    echo $(($(date +%s%N) / 1000))
  fi
}

bytes=$("$zorkam" -s <"$scratch/input" | wc -c)

run_zorkam() { "$zorkam" -s <"$scratch/input" | cat >/dev/null; }
run_head() { head -c "$bytes" /dev/zero | cat >/dev/null; }

# Wall time of "$@" in microseconds.
time_of() {
  local start
  start=$(now)
  "$@"
  echo $(($(now) - start))
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

run_zorkam
run_head  # warm both up: page cache, binaries
: >"$scratch/times"
for ((i = 0; i < pairs; i++)); do
  # Alternate which of the two goes first, so neither always runs warmer.
  if ((i % 2 == 0)); then
    z=$(time_of run_zorkam)
    h=$(time_of run_head)
  else
    h=$(time_of run_head)
    z=$(time_of run_zorkam)
  fi
  echo "$z $h" >>"$scratch/times"
done

z_median=$(awk '{ print $1 }' "$scratch/times" | median)
h_median=$(awk '{ print $2 }' "$scratch/times" | median)
ratio=$(awk '{ printf "%.4f\n", $1 / $2 }' "$scratch/times" | median)
/usr/bin/time -f %M -o "$scratch/peak" "$zorkam" -s <"$scratch/input" | cat >/dev/null
peak=$(tail -n 1 "$scratch/peak")

echo "Verbose output of $number through a pipe: $bytes bytes, $pairs pairs, program: $zorkam"
awk -v z="$z_median" -v h="$h_median" -v r="$ratio" -v p="$peak" 'BEGIN {
  printf "  zorkam -s | cat:            median %8.1f ms\n", z / 1000
  printf "  head -c /dev/zero | cat:    median %8.1f ms\n", h / 1000
  printf "  median ratio of the pairs:  %.3f   (target <= 1.10: %s)\n", r, r <= 1.10 ? "pass" : "FAIL"
  printf "  peak resident memory:       %d KiB (target <= 4096 KiB: %s)\n", p, p <= 4096 ? "pass" : "FAIL"
}'
