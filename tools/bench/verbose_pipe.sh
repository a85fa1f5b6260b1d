#!/usr/bin/env bash
# The verbose output through a pipe into `cat >/dev/null`, wall time, run
# pair by pair against a peer moving the same number of bytes into the same
# `cat`:
#   - `zorkam -s` on 31622, (31622 + 1)^2 dots (10^9) and the lines around
#     them, against `head -c` of as many bytes from /dev/zero;
#   - `zorkam -s` on 99999, 10^10 dots, against bench/pipe_floor, which hands
#     the pipe the same read-only pages again and again and so copies nothing
#     itself: the floor for any writer.
# Then the peak resident memory of `zorkam -s` on 31622 into the pipe, and
# its minor page faults beside those of `head -c` moving as many bytes.
# Targets: median ratios of at most 1.10 against head -c and 1.5 against the
# floor; a peak of at most 4 MiB. Short runs on a busy machine are noise
# (10^8 dots gave ratios from 0.6 to 2.6), hence the long ones.
#
# Usage: tools/bench/verbose_pipe.sh [pairs]   (default 9; ZORKAM=path
# measures another build)
set -euo pipefail
# shellcheck source=tools/bench/common.sh
source "$(dirname "$0")/common.sh"

pairs=${1:-9}
[[ -x /usr/bin/time ]] || { echo "$0: needs /usr/bin/time (Debian package: time)" >&2; exit 1; }
build_targets pipe_floor
floor=$bench_build/bench/pipe_floor
find_program_to_measure
make_scratch

run_zorkam() { "$zorkam" -s <"$scratch/input" | cat >/dev/null; }
run_head() { head -c "$bytes" /dev/zero | cat >/dev/null; }
run_floor() { "$floor" "$bytes" | cat >/dev/null; }

# compare NUMBER PEER LABEL TARGET: times `zorkam -s` on NUMBER against the
# function PEER, pair by pair, and prints the medians and the median of the
# ratios.
compare() {
  local number=$1 peer=$2 label=$3 target=$4
  echo "$number" >"$scratch/input"
  bytes=$("$zorkam" -s <"$scratch/input" | wc -c)
  time_in_pairs "$pairs" "$scratch/times" run_zorkam "$peer"
  awk -v n="$number" -v b="$bytes" -v k="$pairs" -v peer="$label" -v target="$target" \
    -v z="$(awk '{ print $1 }' "$scratch/times" | median)" \
    -v p="$(awk '{ print $2 }' "$scratch/times" | median)" \
    -v r="$(awk '{ printf "%.4f\n", $1 / $2 }' "$scratch/times" | median)" \
    -v lo="$(awk '{ printf "%.3f\n", $1 / $2 }' "$scratch/times" | sort -g | head -n 1)" \
    -v hi="$(awk '{ printf "%.3f\n", $1 / $2 }' "$scratch/times" | sort -g | tail -n 1)" 'BEGIN {
    printf "zorkam -s on %d (%.0f bytes) against %s, %d pairs:\n", n, b, peer, k
    printf "  zorkam -s | cat:  median %9.1f ms\n", z / 1000
    printf "  %-16s  median %9.1f ms\n", peer " | cat:", p / 1000
    printf "  median ratio of the pairs: %.3f (%s to %s)   (target <= %s: %s)\n",
      r, lo, hi, target, r <= target ? "pass" : "FAIL"
  }'
}

echo "Program: $zorkam"
compare 31622 run_head "head -c" 1.10
compare 99999 run_floor pipe_floor 1.5

echo 31622 >"$scratch/input"
bytes=$("$zorkam" -s <"$scratch/input" | wc -c)
/usr/bin/time -f '%M %R' -o "$scratch/zorkam" "$zorkam" -s <"$scratch/input" | cat >/dev/null
/usr/bin/time -f '%M %R' -o "$scratch/head" head -c "$bytes" /dev/zero | cat >/dev/null
read -r peak faults < <(tail -n 1 "$scratch/zorkam")
read -r head_peak head_faults < <(tail -n 1 "$scratch/head")
awk -v p="$peak" -v f="$faults" -v hp="$head_peak" -v hf="$head_faults" 'BEGIN {
  printf "Peak resident memory of zorkam -s on 31622: %d KiB (target <= 4096 KiB: %s)\n",
    p, p <= 4096 ? "pass" : "FAIL"
  printf "Minor page faults of zorkam -s on 31622: %d; of head -c moving as many bytes: %d (peak %d KiB)\n",
    f, hf, hp }'
