#!/bin/bash
# When standard output cannot take the dialogue (a full device, a closed
# handle, a pipe whose reader has gone), the Windows program ends with
# status 1 and one line on standard error, in the words of the Linux
# program, ending in CR LF. Windows has no SIGPIPE: a reader that leaves
# is such a failure too, and it stops the endless dots of "-s" on -1. The
# timeout turns a run that goes on writing into the void into a failure
# (status 124).
#
# Usage: failing_output.sh WINDOWS_PROGRAM.exe

# shellcheck source=tests/windows/windows_checks.sh
. "$(dirname "$0")/windows_checks.sh"
program=$1

# Descriptor 8: a pipe with no reader left.
pipe_without_reader 8

# check_report NAME STATUS ERRNO_TEXT: the run ended with status 1 and
# wrote exactly the one line that names the failure, ending in CR LF.
check_report() {
  check_exact_failure "$1" "$2" "zorkam: write error: $3"$'\r\n'
}

# check_output_failure NAME NUMBER REDIRECTION WORDS [-s]
check_output_failure() {
  local name=$1 number=$2 redirection=$3 words=$4 option=${5:-} status=0
  printf '%s\n' "$number" >"$work/input"
  eval "timeout 20 wine \"\$program\" $option <\"\$work/input\" 2>\"\$work/errors\" $redirection" ||
    status=$?
  check_report "$name" "$status" "$words"
}

for option in '' -s; do
  for number in 12 -1; do
    case="${option:+verbose_}$number"
    check_output_failure "device_full_$case" "$number" '>/dev/full' \
      'No space left on device' "$option"
    check_output_failure "output_closed_$case" "$number" '>&-' 'Bad file descriptor' "$option"
    check_output_failure "pipe_without_reader_$case" "$number" '>&8' 'Broken pipe' "$option"
  done
done

# A reader that goes away in the middle of the endless dots of -1.
printf -- '-1\n' | timeout 20 wine "$program" -s 2>"$work/errors" | head -c 100000 >/dev/null
check_report reader_leaves_during_verbose_dots "${PIPESTATUS[1]}" 'Broken pipe'

finish
