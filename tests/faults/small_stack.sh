#!/usr/bin/env bash
# The program runs in a stack of 32 KB, as `ulimit -s 32` leaves it, with an
# environment of 4 KB, more than a login shell's: nothing large lives on its
# stack. 3491888400 has the most divisors of any 32-bit number, the longest
# lists a sweep makes; the verbose sweep's frame is as large for any number,
# so its run takes 5040. A stack too small kills the program by SIGSEGV,
# silently, after the prompt.
#
# Under an emulator (qemu-user) the limit says nothing of the guest's stack,
# which is an allocation of the emulator's, and the emulator itself needs
# far more: the test is skipped.
#
# Usage: small_stack.sh PROGRAM

# shellcheck source=tests/support/program_checks.sh
. "$(dirname "$0")/../support/program_checks.sh"
program_command=("$1")
if [ -n "${ZORKAM_EMULATOR:-}" ]; then
  echo "skipped: under $ZORKAM_EMULATOR the stack limit does not size the program's stack"
  exit 77
fi
environment=(PATH=/usr/bin:/bin LC_ALL=C "PADDING=$(printf '%4000s' '')")

# run_with_stack LIMIT OUTPUT BOUND ARGUMENT...: the program on $work/input
# with standard output to OUTPUT, cut off at BOUND bytes, and its stack
# limited to LIMIT as `ulimit -s` takes it (KB, or "unlimited"). Prints the
# exit status.
run_with_stack() {
  local limit=$1 output=$2 bound=$3
  shift 3
  # The limit in a subshell of its own, so that it holds for the program alone.
  (ulimit -s "$limit" && exec timeout 20 env -i "${environment[@]}" "${program_command[@]}" "$@") \
    <"$work/input" 2>"$work/errors" | head -c "$bound" >"$output"
  echo "${PIPESTATUS[0]}"
}

# check_in_small_stack NAME NUMBER BOUND [-s]: in a stack of 32 KB the
# program writes what it writes in the test's own stack, at most BOUND
# bytes, but for the elapsed second, and succeeds. (The dialogues
# themselves are held to the expected ones by the other tests.)
check_in_small_stack() {
  local name=$1 number=$2 bound=$3 status
  shift 3
  printf '%s\n' "$number" >"$work/input"
  status=$(run_with_stack "$(ulimit -s)" "$work/reference" "$bound" "$@")
  if [ "$status" -ne 0 ] || [ -s "$work/errors" ] || [ "$(wc -c <"$work/reference")" -ge "$bound" ]; then
    fail "$name: the run in the test's own stack: status $status, $(wc -c <"$work/reference") bytes"
    return
  fi
  with_elapsed_zero "$work/reference"
  status=$(run_with_stack 32 "$work/output" "$bound" "$@")
  with_elapsed_zero "$work/output"
  if [ "$status" -gt 128 ] && [ "$status" -ne 141 ]; then
    fail "$name: killed by signal $((status - 128)) in a stack of 32 KB"
  elif [ "$(wc -c <"$work/output")" -ge "$bound" ]; then
    fail "$name: more than the $bound bytes the dialogue can take"
  elif [ "$status" -ne 0 ] || [ -s "$work/errors" ]; then
    fail "$name: exit status $status, standard error: $(head -c 200 "$work/errors")"
  elif ! cmp -s "$work/reference" "$work/output"; then
    fail "$name: not what the program writes in its own stack"
    cmp "$work/reference" "$work/output" >&2
  else
    pass "$name: $(wc -c <"$work/output") bytes in a stack of 32 KB, as in its own"
  fi
}

# About 21 KB: 959 lines; about 25.4 MB: (5040 + 1)^2 dots and 120 lines.
check_in_small_stack most_divisors_in_a_small_stack 3491888400 32768
check_in_small_stack verbose_in_a_small_stack 5040 25500000 -s

finish
