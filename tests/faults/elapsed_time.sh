#!/usr/bin/env bash
# The elapsed time is the time the user waited, not the processor's time:
# a reader that takes the output slowly holds the analysis back, and the
# elapsed-time line counts that wait. Under "-s", 3001 writes 9 million
# dots, far more than a pipe holds; the reader takes the first byte, sleeps
# 3 seconds, then reads the rest, so at least 2 whole seconds must show
# however the clock's seconds fall. No upper bound: a slow machine may take
# longer.
#
# With STEPPING_CLOCK, a library that stands in for the clocks (built from
# stepping_clock.cc), which sets the calendar clock back an hour after its
# first reading, the elapsed time still reads 0 or 1 seconds for a quick
# analysis: it comes from a clock that cannot step. Where the monotonic
# clock cannot be read, at the start, at the end or both, it reads 0.
#
# Usage: elapsed_time.sh PROGRAM [STEPPING_CLOCK]

# shellcheck source=tests/support/program_checks.sh
. "$(dirname "$0")/../support/program_checks.sh"
program_command=("$1")
stepping_clock=
if [ -n "${2:-}" ]; then stepping_clock=$(preloadable "$2") || exit 1; fi
name=elapsed_time_counts_a_slow_reader

# The texts of the elapsed-time line around its seconds. In verbose mode
# the line starts after the last dots.
marker=2147483647
elapsed=$(text elapsed_line "$marker")
before=${elapsed%%"$marker"*}
after=${elapsed#*"$marker"}

# The first byte comes with the prompt, just before the number is read and
# the clock starts: the sleep begins after the program has started, however
# long its start took.
slow_reader_run() {
  printf '3001\n' | timeout 30 "${program_command[@]}" -s 2>"$work/errors" |
    timeout 30 bash -c 'dd bs=1 count=1 status=none && sleep 3 && cat' >"$work/output"
  statuses=("${PIPESTATUS[@]}")
}
# The dialogue holds 3002 * 3002 dots and less than 8 KiB of texts.
bounded $((3002 * 3002 + 8192)) slow_reader_run

seconds=$(tail -c 1000 "$work/output" | iconv -f SHIFT_JIS -t UTF-8 2>/dev/null |
  sed -n "s/.*$before\([0-9][0-9]*\)$after\$/\1/p")
if past_bound "$name" "$work/output" "$work/errors"; then
  :
elif [ "${statuses[1]}" -ne 0 ] || [ "${statuses[2]}" -ne 0 ]; then
  fail "$name: exit status ${statuses[1]}, reader's status ${statuses[2]} (124: timed out)"
elif [ -s "$work/errors" ]; then
  fail "$name: wrote to standard error: $(head -c 200 "$work/errors")"
elif [ -z "$seconds" ]; then
  fail "$name: no elapsed-time line in $(wc -c <"$work/output") bytes of output"
elif [ "$seconds" -lt 2 ]; then
  fail "$name: the elapsed time shows $seconds seconds for a run held back 3 seconds"
else
  pass "$name: $seconds seconds for a run held back 3 seconds"
fi

# run_with_stepping_clock OPTION [SETTING...]: the program with the
# stand-in, and the stand-in's SETTINGs in its environment; sets status.
run_with_stepping_clock() {
  local option=$1
  shift
  status=0
  timeout 20 env "$(preload_setting "$stepping_clock")" "$@" "${program_command[@]}" \
    ${option:+"$option"} <"$work/input" >"$work/output" 2>"$work/errors" || status=$?
}

if [ -n "$stepping_clock" ]; then
  printf '12\n' >"$work/input"
  for option in '' -s; do
    name="elapsed_time_${option:+verbose_}while_the_calendar_clock_steps_back"
    expect_dialogue 12 "${option:+verbose}"
    by_expected run_with_stepping_clock "$option"
    check_dialogue "$name" "$work/output" "$status" 12 "${option:+verbose}"
  done
  for fails in first later all; do
    for option in '' -s; do
      name="elapsed_time_${option:+verbose_}when_the_clock_fails_$fails"
      expect_dialogue 12 "${option:+verbose}"
      by_expected run_with_stepping_clock "$option" "ZORKAM_CLOCK_FAILS=$fails"
      check_dialogue "$name" "$work/output" "$status" 12 "${option:+verbose}"
    done
  done
fi

finish
