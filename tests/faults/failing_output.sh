#!/usr/bin/env bash
# When standard output cannot take the dialogue (a full device, a closed
# descriptor, a pipe whose reader has gone), the run does not report
# success: exit status 1 with one line on standard error, or death by
# SIGPIPE. It ends promptly, also under "-s" with a number whose dots would
# never end; the timeout turns a run that goes on writing into the void
# into a failure (status 124).
#
# Usage: failing_output.sh PROGRAM

# shellcheck source=tests/faults/fault_checks.sh
. "$(dirname "$0")/fault_checks.sh"
program=$1

# Descriptor 8: a pipe with no reader left.
pipe_without_reader 8

# check_output_failure NAME NUMBER REDIRECTION [-s]
check_output_failure() {
  local name=$1 number=$2 redirection=$3 option=${4:-} status=0
  printf '%s\n' "$number" >"$work/input"
  eval "timeout 10 \"\$program\" $option <\"\$work/input\" 2>\"\$work/errors\" $redirection" ||
    status=$?
  check_failed_run "$name" "$status" "$work/errors"
}

# The same with SIGPIPE ignored, as some parents start their children: the
# write fails with EPIPE instead, which must end the run just as well.
check_output_failure_without_sigpipe() {
  local name=$1 number=$2 redirection=$3 option=${4:-} status=0
  printf '%s\n' "$number" >"$work/input"
  (
    trap '' PIPE
    eval "exec timeout 10 \"\$program\" $option <\"\$work/input\" 2>\"\$work/errors\" $redirection"
  ) || status=$?
  if [ "$status" -ne 1 ]; then
    fail "$name: exit status $status, expected 1"
    return
  fi
  check_failed_run "$name" "$status" "$work/errors"
}

for option in '' -s; do
  for number in 12 -1; do
    case="${option:+verbose_}$number"
    check_output_failure "device_full_$case" "$number" '>/dev/full' "$option"
    check_output_failure "output_closed_$case" "$number" '>&-' "$option"
    check_output_failure "pipe_without_reader_$case" "$number" '>&8' "$option"
    check_output_failure_without_sigpipe "pipe_without_reader_sigpipe_ignored_$case" "$number" \
      '>&8' "$option"
  done
done

# A reader that goes away in the middle of the endless dots of -1.
printf -- '-1\n' | timeout 10 "$program" -s 2>"$work/errors" | head -c 100000 >/dev/null
status=${PIPESTATUS[1]}
check_failed_run reader_leaves_during_verbose_dots "$status" "$work/errors"

# The same with SIGPIPE ignored: only the failed write can stop the dots.
printf -- '-1\n' | (
  trap '' PIPE
  exec timeout 10 "$program" -s 2>"$work/errors"
) | head -c 100000 >/dev/null
status=${PIPESTATUS[1]}
if [ "$status" -ne 1 ]; then
  fail "reader_leaves_during_verbose_dots_sigpipe_ignored: exit status $status, expected 1"
else
  check_failed_run reader_leaves_during_verbose_dots_sigpipe_ignored "$status" "$work/errors"
fi

finish
