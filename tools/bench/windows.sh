#!/usr/bin/env bash
# The Windows program under wine next to the Linux program, run pair by
# pair, each pair in alternating order:
#   - start-up: the standard dialogue for 12, pipe in and pipe out, ten runs
#     in a row per sample, so that a sample lasts long enough to time;
#   - `zorkam -s` on 9999 (10^8 dots) into `cat >/dev/null`.
# Prints the median time of each and the median ratio of the pairs.
#
# Usage: tools/bench/windows.sh [pairs]   (default 11; ZORKAM=path measures
# another Linux build, ZORKAM_EXE=path another Windows build)
set -euo pipefail
# shellcheck source=tools/bench/common.sh
source "$(dirname "$0")/common.sh"

pairs=${1:-11}
find_program_to_measure
exe=${ZORKAM_EXE:-$(bash "$bench_root/tools/windows/build.sh")}
make_scratch
if [[ -z ${ZORKAM_WINE_READY:-} ]]; then
  # shellcheck source=tools/windows/wine_env.sh
  source "$bench_root/tools/windows/wine_env.sh"
  trap 'wine_env_teardown; rm -rf "$scratch"' EXIT
fi
echo 12 >"$scratch/twelve"
echo 9999 >"$scratch/verbose"

starts() {
  local i
  for ((i = 0; i < 10; i++)); do cat "$scratch/twelve" | "$@" | cat >/dev/null; done
}
linux_starts() { starts "$zorkam"; }
windows_starts() { starts wine "$exe"; }
linux_dots() { "$zorkam" -s <"$scratch/verbose" | cat >/dev/null; }
windows_dots() { wine "$exe" -s <"$scratch/verbose" | cat >/dev/null; }

# report NAME TITLE DIVISOR: medians per run (samples divided by DIVISOR).
report() {
  local l w r
  l=$(awk '{ print $1 }' "$scratch/$1" | median)
  w=$(awk '{ print $2 }' "$scratch/$1" | median)
  r=$(awk '{ printf "%.3f\n", $2 / $1 }' "$scratch/$1" | median)
  awk -v t="$2" -v d="$3" -v l="$l" -v w="$w" -v r="$r" 'BEGIN {
    printf "%s\n  Linux:         median %9.2f ms\n  Windows/wine:  median %9.2f ms\n", t, l / d / 1000, w / d / 1000
    printf "  median ratio of the pairs (Windows / Linux): %.2f\n", r
  }'
}

# The warm-up runs also warm the wine server.
time_in_pairs "$pairs" "$scratch/start" linux_starts windows_starts
time_in_pairs "$pairs" "$scratch/dots" linux_dots windows_dots
echo "$pairs pairs; Linux: $zorkam; Windows: $exe"
report start "Start-up, the dialogue for 12 through pipes (per run):" 10
report dots "zorkam -s on 9999 into a pipe, $("$zorkam" -s <"$scratch/verbose" | wc -c) bytes:" 1
