#!/usr/bin/env bash
# Standard input that gives nothing (at its end, closed, a directory, a
# descriptor open only for writing) reads as the end of input: the number
# is 0, the final wait returns at once, and the run succeeds. The timeout
# turns a wait that does not return into a failure (status 124).
#
# Usage: unusable_input.sh PROGRAM

# shellcheck source=tests/support/program_checks.sh
. "$(dirname "$0")/../support/program_checks.sh"
program_command=("$1")

# check_no_input NAME REDIRECTION [verbose]: REDIRECTION sets up descriptor 0.
check_no_input() {
  local name=$1 redirection=$2 verbose=${3:-}
  expect_dialogue 0 "$verbose"
  by_expected run_with_input "$redirection" "$verbose"
  check_dialogue "$name" "$work/output" "$status" 0 "$verbose"
}

# run_with_input REDIRECTION [verbose]: sets status.
run_with_input() {
  status=0
  eval "timeout 10 \"\${program_command[@]}\" ${2:+-s} $1" >"$work/output" 2>"$work/errors" ||
    status=$?
}

check_no_input input_at_its_end '</dev/null'
check_no_input input_at_its_end_verbose '</dev/null' verbose
check_no_input empty_pipe '< <(true)'
check_no_input input_closed '<&-'
check_no_input input_closed_verbose '<&-' verbose
check_no_input input_a_directory '</'
check_no_input input_open_only_for_writing '0>/dev/null'

finish
