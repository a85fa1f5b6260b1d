# shellcheck shell=bash
# The harness of every test script that runs the program, the POSIX
# program's and the Windows program's (tests/windows/windows_checks.sh),
# which source it: a scratch folder and bounds on what a run writes
# (tests/support/scratch.sh), a tally of failed checks, the setting up of
# the program's surroundings (a pipe without a reader, a library preloaded
# in place of the C library's calls) and the checks of a run: the whole
# dialogue for a number, a case of the table of cases through a pipe, a
# failure in one line, an output that cannot be written.
#
# A script names the program it runs in program_command, an array: the
# program's path, or a command that runs it (wine PROGRAM.exe, env ...).
#
# The expected dialogue comes from tests/support/expected_texts.sh, which
# works it out on its own, in UTF-8, with the pairs from trial division in
# awk; it is converted to Shift_JIS with iconv before the program's output
# is compared with it. The cases come from tests/support/dialogue_cases.sh.

set -u
export LC_ALL=C
# A library the caller preloads (libfaketime, say) could take a descriptor
# a test leaves closed, or stand in for calls a test counts on: the program
# runs with no preload but a test's own.
unset LD_PRELOAD

failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

pass() { echo "ok: $*"; }

# preload_setting LIBRARY: the setting, for env(1), that preloads LIBRARY
# into the program alone. Under qemu-user (ZORKAM_EMULATOR, set by the
# build) qemu hands it to the guest: the host's loader, which starts the
# launcher and qemu, would refuse the foreign library on standard error.
preload_setting() {
  case ${ZORKAM_EMULATOR:-} in
  qemu-*) echo "QEMU_SET_ENV=LD_PRELOAD=$1" ;;
  *) echo "LD_PRELOAD=$1" ;;
  esac
}

# Ends the test: status 1 when any check failed.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  exit 0
}

# shellcheck source=tests/support/scratch.sh
. "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
# shellcheck source=tests/support/expected_texts.sh
. "$(dirname "${BASH_SOURCE[0]}")/expected_texts.sh"
# shellcheck source=tests/support/dialogue_cases.sh
. "$(dirname "${BASH_SOURCE[0]}")/dialogue_cases.sh"

# How the program under test writes its line ends, and whether a signal can
# end it when its reader has gone; the tests of the Windows program say
# otherwise (tests/windows/windows_checks.sh). The checks that start the
# program start program_command, which the test sets.
program_command=()
program_line_ends() { cat; }
program_has_sigpipe=yes

# pipe_without_reader FD: opens descriptor FD for writing on a pipe whose
# reader's end was opened and closed again before the program starts, so
# that no write to FD can ever succeed.
pipe_without_reader() {
  local reader
  mkfifo "$work/pipe_without_reader_$1"
  # Held open for reading meanwhile, so that opening the writer's end does
  # not wait for a reader.
  exec {reader}<>"$work/pipe_without_reader_$1"
  eval "exec $1>\"\$work/pipe_without_reader_$1\""
  exec {reader}<&-
}

# preloadable LIBRARY: a path to LIBRARY that LD_PRELOAD can name. It splits
# its value at blanks and colons, and has no quoting (QEMU_SET_ENV splits at
# commas): a library in a folder such as "my projects" is reached through a
# link, in the scratch folder or, where its path has such a character too,
# in a folder of the system's temporary folder that holds the links alone.
case $work in
  *[[:space:]:,]*)
    preload_links=$(mktemp -d)
    scratch_folders+=("$preload_links")
    ;;
  *) preload_links=$work/preload ;;
esac
preloadable() {
  local link
  link=$preload_links/$(basename "$1")
  case $link in
    *[[:space:]:,]*)
      echo "cannot preload $1: LD_PRELOAD cannot name the folder $preload_links;" \
        "set TMPDIR to a folder without blanks, colons or commas" >&2
      exit 1
      ;;
  esac
  if [ ! -f "$1" ]; then
    echo "cannot preload $1: no such file" >&2
    exit 1
  fi
  mkdir -p "$preload_links"
  ln -sf "$(realpath "$1")" "$link"
  echo "$link"
}

# expect_dialogue NUMBER [verbose]: $work/expected is the dialogue for
# NUMBER as the program under test writes it: Shift_JIS, with its line ends.
# Made before the run, which it bounds (by_expected).
expect_dialogue() {
  expected_dialogue "$1" "${2:-}" | iconv -f UTF-8 -t SHIFT_JIS | program_line_ends >"$work/expected"
  expected_for="$1 ${2:-}"
}

# by_expected COMMAND...: COMMAND, bounded just above the expected
# dialogue: its size and a margin, which a longer elapsed time cannot
# fill.
by_expected() { bounded "$(($(wc -c <"$work/expected") + 4096))" "$@"; }

# check_run_output NAME OUTPUT_FILE STATUS: the run ended with status 0,
# wrote nothing on standard error ($work/errors) and exactly $work/expected
# on standard output (OUTPUT_FILE), neither past its bound. The elapsed
# time may read 1 second when the analysis crossed a clock tick.
check_run_output() {
  local name=$1 output=$2 status=$3
  past_bound "$name" "$output" "$work/errors" && return 1
  with_elapsed_zero "$output"
  if [ "$status" -ne 0 ]; then
    fail "$name: exit status $status, expected 0: $(head -c 200 "$work/errors")"
  elif [ -s "$work/errors" ]; then
    fail "$name: wrote to standard error: $(head -c 200 "$work/errors")"
  elif ! cmp -s "$output" "$work/expected"; then
    fail "$name: not the expected dialogue (expected, then written, in UTF-8):"
    diff <(iconv -f SHIFT_JIS -t UTF-8 "$work/expected") \
      <(iconv -f SHIFT_JIS -t UTF-8 "$output" 2>&1) | head -n 10 | cut -c 1-200 >&2
  else
    return 0
  fi
  return 1
}

# check_dialogue NAME OUTPUT_FILE STATUS NUMBER [verbose]: the run, made
# after expect_dialogue NUMBER [verbose] and bounded by it, wrote exactly
# the dialogue for NUMBER and nothing on standard error ($work/errors), and
# succeeded.
check_dialogue() {
  if [ "${expected_for:-}" != "$4 ${5:-}" ]; then
    fail "$1: the test ran the program before expect_dialogue $4 ${5:-}"
    return 1
  fi
  check_run_output "$1" "$2" "$3" && pass "$1: the dialogue for $4"
}

# check_piped_case NAME SWEEP NUMBER INPUT [ARGUMENT...]: a case of the
# table (tests/support/dialogue_cases.sh) through a pipe. Given ARGUMENTS and the
# bytes of INPUT, the program writes the dialogue for NUMBER in SWEEP and
# succeeds. An INPUT that ends with a line end is held open once the
# closing text has come out; one character more must then end the wait.
# With runs_from_files set, the case runs from a file as well.
check_piped_case() {
  local name=$1 sweep=$2 number=$3 input=$4 verbose='' held='' status
  shift 4
  if ! case_bytes "$input" >"$work/input"; then
    fail "$name: cannot read the case's input"
    return
  fi
  [ "$sweep" = standard ] || verbose=verbose
  expect_dialogue "$number" "$verbose"
  if [[ $input == *'\n' ]]; then
    held=yes
    by_expected run_held_open "$@"
  else
    by_expected run_through_pipe "$@"
  fi
  if [ "$status" -eq 124 ]; then
    fail "$name: the run did not end${held:+ on one character after the closing text}"
    return
  fi
  check_run_output "$name" "$work/output" "$status" || return
  if [ -n "${runs_from_files:-}" ]; then
    by_expected run_from_file "$@"
    check_run_output "$name from a file" "$work/output" "$status" || return
  fi
  pass "$name: the dialogue for $number, $(wc -c <"$work/output") bytes"
}

# run_through_pipe ARGUMENT..., run_from_file ARGUMENT...: the program given
# $work/input through a pipe, or as the file itself; its output through a
# pipe into $work/output. Set status.
run_through_pipe() {
  # shellcheck disable=SC2002  # through a pipe, not from the file
  cat "$work/input" | timeout 20 "${program_command[@]}" "$@" 2>"$work/errors" |
    cat >"$work/output"
  status=${PIPESTATUS[1]}
}
run_from_file() {
  timeout 20 "${program_command[@]}" "$@" <"$work/input" 2>"$work/errors" | cat >"$work/output"
  status=${PIPESTATUS[0]}
}

# run_held_open ARGUMENT...: the program on a pipe that gives $work/input
# and then stays open; once the output is as long as the expected
# dialogue, the pipe gives one character more, which must end the run
# (status 124 when it did not). Sets status.
run_held_open() {
  local writer run tries
  rm -f "$work/held_input" "$work/status"
  # Emptied here: the run's own cat may open it only after the loop below
  # has looked at it, which must not see the output of the run before.
  : >"$work/output"
  mkfifo "$work/held_input"
  {
    timeout 20 "${program_command[@]}" "$@" <"$work/held_input" 2>"$work/errors"
    echo $? >"$work/status"
  } | cat >"$work/output" &
  run=$!
  exec {writer}>"$work/held_input"
  cat "$work/input" >&"$writer"
  for ((tries = 0; tries < 1000; tries++)); do
    [ -e "$work/status" ] || [ "$(wc -c <"$work/output")" -ge "$(wc -c <"$work/expected")" ] && break
    sleep 0.02
  done
  # In a subshell: a program that has ended leaves no reader.
  (printf x >&"$writer") 2>/dev/null
  wait "$run"
  exec {writer}>&-
  status=$(cat "$work/status")
}

# check_exact_failure NAME STATUS LINE: the run, bounded, ended with status 1
# and wrote exactly LINE, its line end included, on standard error
# ($work/errors).
check_exact_failure() {
  local name=$1 status=$2 line=$3
  printf '%s' "$line" >"$work/expected_errors"
  if past_bound "$name" "$work/errors"; then
    return
  elif [ "$status" -ne 1 ]; then
    fail "$name: exit status $status, expected 1"
  elif ! cmp -s "$work/expected_errors" "$work/errors"; then
    fail "$name: standard error is not the line \"${line%%[$'\r\n']*}\" with its line end:"
    od -c "$work/errors" | head -n 5 >&2
  else
    pass "$name: status 1, ${line%%[$'\r\n']*}"
  fi
}

# check_output_failure NAME NUMBER REDIRECTION OPTION SIGPIPE: the program,
# given NUMBER and OPTION ("-s" or ""), with standard output redirected by
# REDIRECTION (">/dev/full", ">&-", or a pipe without a reader: ">&FD" on
# pipe_without_reader's FD, or "| head -c 100000 >/dev/null"), started with
# SIGPIPE at its "default" or "ignored". Where the program has SIGPIPE and
# it is at its default, a pipe without a reader ends it by that signal,
# silently: status 141 from the shell and nothing on standard error.
# Otherwise the run ends with status 1 and the one line that names the
# failure. The timeout turns a run that goes on writing into the void into
# a failure (status 124).
check_output_failure() {
  local name=$1 number=$2 redirection=$3 option=$4 sigpipe=$5 words status line
  case $redirection in
    '>/dev/full') words='No space left on device' ;;
    '>&-') words='Bad file descriptor' ;;
    *) words='Broken pipe' ;;
  esac
  printf '%s\n' "$number" >"$work/input"
  # The failure line alone is written into a file.
  bound_set 4096
  status=$(
    [ "$sigpipe" = default ] || trap '' PIPE
    eval "timeout 20 \"\${program_command[@]}\" $option <\"\$work/input\" 2>\"\$work/errors\" \
      $redirection; echo \"\${PIPESTATUS[0]}\""
  )
  bound_lift
  if [ "$words" != 'Broken pipe' ] || [ "$sigpipe" != default ] || [ -z "$program_has_sigpipe" ]; then
    line=$(printf 'zorkam: write error: %s\n' "$words" | program_line_ends && echo .)
    check_exact_failure "$name" "$status" "${line%.}"
  elif [ "$status" -ne 141 ]; then
    fail "$name: exit status $status, expected death by SIGPIPE (141)"
  elif [ -s "$work/errors" ]; then
    fail "$name: wrote to standard error: $(head -c 200 "$work/errors")"
  else
    pass "$name: ended by SIGPIPE, silently"
  fi
}

# check_every_output_failure SIGPIPE...: check_output_failure for every
# output that fails (a full device, a closed descriptor, a pipe whose
# reader has gone before the run or leaves in the middle of the endless
# dots of -1), for 12 and -1, with and without "-s", the program started
# with SIGPIPE at each of SIGPIPE ("default", "ignored"). Takes
# descriptor 8 for the pipe without a reader.
check_every_output_failure() {
  local sigpipe option number case
  pipe_without_reader 8
  for sigpipe in "$@"; do
    for option in '' -s; do
      for number in 12 -1; do
        case="${option:+verbose_}${number}_sigpipe_$sigpipe"
        check_output_failure "device_full_$case" "$number" '>/dev/full' "$option" "$sigpipe"
        check_output_failure "output_closed_$case" "$number" '>&-' "$option" "$sigpipe"
        check_output_failure "pipe_without_reader_$case" "$number" '>&8' "$option" "$sigpipe"
      done
    done
    check_output_failure "reader_leaves_during_verbose_dots_sigpipe_$sigpipe" -1 \
      '| head -c 100000 >/dev/null' -s "$sigpipe"
  done
}
