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

# shellcheck source=tests/faults/fault_checks.sh
. "$(dirname "$0")/fault_checks.sh"
program=$1
if [ -n "${ZORKAM_EMULATOR:-}" ]; then
  echo "skipped: under $ZORKAM_EMULATOR the stack limit does not size the program's stack"
  exit 77
fi
environment=(PATH=/usr/bin:/bin LC_ALL=C "PADDING=$(printf '%4000s' '')")

# check_in_small_stack NAME NUMBER [verbose]: the whole dialogue for NUMBER,
# run with a stack of 32 KB. What it writes is cut off just above the
# expected dialogue.
check_in_small_stack() {
  local name=$1 number=$2 verbose=${3:-} bound status
  expect_dialogue "$number" "$verbose"
  bound=$(($(wc -c <"$work/expected") + 1024))
  printf '%s\n' "$number" >"$work/input"
  # The limit in a subshell of its own, so that it holds for the program alone.
  (ulimit -s 32 && exec timeout 20 env -i "${environment[@]}" "$program" ${verbose:+-s}) \
    <"$work/input" 2>"$work/errors" | head -c "$bound" >"$work/output"
  status=${PIPESTATUS[0]}
  if [ "$status" -gt 128 ] && [ "$status" -ne 141 ]; then
    fail "$name: killed by signal $((status - 128)) in a stack of 32 KB"
  elif [ "$(wc -c <"$work/output")" -ge "$bound" ]; then
    fail "$name: more than the $bound bytes the dialogue can take"
  elif check_run_output "$name" "$work/output" "$status"; then
    pass "$name: the dialogue for $number in a stack of 32 KB"
  fi
}

check_in_small_stack most_divisors_in_a_small_stack 3491888400
check_in_small_stack verbose_in_a_small_stack 5040 verbose

finish
