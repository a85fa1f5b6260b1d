#!/usr/bin/env bash
# Counts the instructions of whole processes with callgrind: zorkam on each
# hard number, the default build and the build of the Debian package (both
# linked dynamically), against GNU factor on the same number and against
# /bin/true, itself a hardened dynamic program. Then, for the numbers with
# many pairs, what each reported pair costs above a prime.
# Target: each build at most 1.25x true.
#
# Usage: tools/bench/instructions.sh   (ZORKAM=path and ZORKAM_PACKAGED=path
# measure other builds, e.g. ZORKAM_PACKAGED=/usr/bin/zorkam once the package
# is installed)
set -euo pipefail
# shellcheck source=tools/bench/common.sh
source "$(dirname "$0")/common.sh"

need valgrind valgrind
need factor coreutils
need readelf binutils
find_program_to_measure
find_packaged_program
make_scratch
valgrind_program=$(command -v valgrind)
factor_program=$(command -v factor)

# Instructions that the command "$@" executes, from start to exit, with
# standard input from $scratch/input and standard output discarded. The same
# small environment for every command keeps the counts repeatable.
count_instructions() {
  env -i PATH=/usr/bin:/bin LC_ALL=C \
    "$valgrind_program" --tool=callgrind --callgrind-out-file=/dev/null \
    --log-file="$scratch/log" "$@" <"$scratch/input" >/dev/null 2>&1 || true
  sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$scratch/log"
}

# The pairs the program reports: its lines with the sign "×" (Shift_JIS 81 7E).
count_pairs() {
  "$zorkam" <"$scratch/input" | LC_ALL=C grep -c $'\x81\x7e' || true
}

echo "Instructions (callgrind Ir)"
echo "  default:  $zorkam ($(linking_of "$zorkam"))"
echo "  packaged: $packaged ($(linking_of "$packaged"))"
printf '%-11s %-11s %5s %9s %9s %9s %9s %8s %8s %8s  %s\n' \
  input typed pairs default packaged factor true /true /true /factor result
printf '%-11s %-11s %5s %9s %9s %9s %9s %8s %8s %8s\n' \
  '' '' '' '' '' '' '' default packaged default
met=0
base_default='' base_packaged='' base_number=''
: >"$scratch/costly"
for n in "${hard_numbers[@]}"; do
  typed=$(as_typed "$n")
  echo "$typed" >"$scratch/input"
  pairs=$(count_pairs)
  z=$(count_instructions "$zorkam")
  p=$(count_instructions "$packaged")
  f=$(count_instructions "$factor_program" "$n")
  t=$(count_instructions /bin/true)
  if [[ -z $z || -z $p || -z $f || -z $t ]]; then
    echo "$0: callgrind gave no count for $n" >&2
    exit 1
  fi
  read -r z_true p_true z_factor result < <(awk -v z="$z" -v p="$p" -v f="$f" -v t="$t" 'BEGIN {
    ok = z <= 1.25 * t && p <= 1.25 * t
    printf "%.3f %.3f %.3f %s\n", z / t, p / t, z / f, ok ? "pass" : "FAIL" }')
  [[ $result == pass ]] && met=$((met + 1))
  printf '%-11s %-11s %5s %9s %9s %9s %9s %8s %8s %8s  %s\n' \
    "$n" "$typed" "$pairs" "$z" "$p" "$f" "$t" "$z_true" "$p_true" "$z_factor" "$result"
  if [[ -z $base_number && $pairs -eq 0 ]]; then
    base_number=$n base_default=$z base_packaged=$p
  elif [[ -n $base_number && $pairs -ge 100 ]]; then
    echo "$n $pairs $z $p" >>"$scratch/costly"
  fi
done
echo "Target (each build <= 1.25x true) met for $met of ${#hard_numbers[@]} inputs."
if [[ -s $scratch/costly ]]; then
  echo "Instructions per reported pair, above the prime $base_number:"
  while read -r n pairs z p; do
    awk -v n="$n" -v k="$pairs" -v z="$z" -v p="$p" -v bz="$base_default" -v bp="$base_packaged" \
      'BEGIN { printf "  %-11s %4d pairs: default %5.0f, packaged %5.0f\n", n, k, (z - bz) / k, (p - bp) / k }'
  done <"$scratch/costly"
fi
