#!/usr/bin/env bash
# Counts the instructions of whole processes with callgrind: zorkam on each
# hard number, against GNU factor on the same number and against /bin/true.
# Targets: zorkam at most 0.5x factor and at most 1.25x true.
#
# Usage: tools/bench/instructions.sh   (ZORKAM=path measures another build)
set -euo pipefail
# shellcheck source=tools/bench/common.sh
source "$(dirname "$0")/common.sh"

need valgrind valgrind
need factor coreutils
find_program_to_measure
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

echo "Instructions (callgrind Ir), program: $zorkam"
printf '%-11s %-11s %9s %9s %9s %8s %8s  %s\n' \
  input typed zorkam factor true /factor /true result
met=0
for n in "${hard_numbers[@]}"; do
  typed=$(as_typed "$n")
  echo "$typed" >"$scratch/input"
  z=$(count_instructions "$zorkam")
  f=$(count_instructions "$factor_program" "$n")
  t=$(count_instructions /bin/true)
  if [[ -z $z || -z $f || -z $t ]]; then
    echo "$0: callgrind gave no count for $n" >&2
    exit 1
  fi
  read -r to_factor to_true result < <(awk -v z="$z" -v f="$f" -v t="$t" 'BEGIN {
    ok = z <= 0.5 * f && z <= 1.25 * t
    printf "%.3f %.3f %s\n", z / f, z / t, ok ? "pass" : "FAIL" }')
  [[ $result == pass ]] && met=$((met + 1))
  printf '%-11s %-11s %9s %9s %9s %8s %8s  %s\n' \
    "$n" "$typed" "$z" "$f" "$t" "$to_factor" "$to_true" "$result"
done
echo "Targets (<= 0.5x factor and <= 1.25x true) met for $met of ${#hard_numbers[@]} inputs."
