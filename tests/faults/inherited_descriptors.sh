#!/usr/bin/env bash
# The descriptors a parent hands over may be in a state of its own, which
# the program shares and must not change. No byte is lost:
# - standard output, input or error left non-blocking (O_NONBLOCK), as some
#   runtimes leave them: the program waits until the pipe has room or
#   input, whether its runs of dots are handed over or written, and leaves
#   the flag set;
# - standard input a file that the next command reads on from: the program
#   uses only the number's line and the one character of the final wait, so
#   that two runs in a row read one number each, whether their output goes
#   to a file or a pipe, and the shell's read after a run finds the rest of
#   the file.
# The timeouts turn a run that hangs into a failure (status 124).
#
# With SPLICE_FAULTS, a library that stands in for vmsplice(2) (built from
# splice_faults.cc), the runs of dots into a non-blocking pipe also go out
# by write(2) alone, and by a vmsplice(2) that fails with EAGAIN when the
# pipe is full, as on a kernel that follows O_NONBLOCK there too.
#
# Usage: inherited_descriptors.sh PROGRAM [SPLICE_FAULTS]

# shellcheck source=tests/support/program_checks.sh
. "$(dirname "$0")/../support/program_checks.sh"
program_command=("$1")
splice_faults=
if [ -n "${2:-}" ]; then splice_faults=$(preloadable "$2") || exit 1; fi

# nonblocking [--fill] FDS COMMAND...: runs COMMAND with O_NONBLOCK set on
# each of the descriptors FDS (such as 0,1), as a parent may hand them
# over; with --fill, the pipe on the first of them is first filled with NUL
# bytes until it takes no more, so that the program's first write finds it
# full. The shell cannot set the flag: perl (Essential in Debian) does,
# then runs COMMAND and returns its status. A descriptor that COMMAND left
# without the flag is named in $work/flags_lost.
nonblocking() {
  perl -MFcntl -e '
    my $fill = $ARGV[0] eq "--fill" && shift;
    my @fds = split /,/, shift;
    my @handles = (\*STDIN, \*STDOUT, \*STDERR);
    sub flags { my $flags = fcntl($handles[$_[0]], F_GETFL, 0); defined $flags or die "$_[0]: $!\n"; $flags }
    fcntl($handles[$_], F_SETFL, flags($_) | O_NONBLOCK) or die "$_: $!\n" for @fds;
    if ($fill) {
      1 while defined syswrite($handles[$fds[0]], "\0" x 4096);
      $!{EAGAIN} or die "filling $fds[0]: $!\n";
    }
    my $status = system { $ARGV[0] } @ARGV;
    $status = $? & 127 ? 128 + ($? & 127) : $? >> 8 if $status != -1;
    open(my $lost, ">>", $ENV{FLAGS_LOST}) or die "$ENV{FLAGS_LOST}: $!\n";
    for (@fds) { print $lost "$_\n" unless flags($_) & O_NONBLOCK }
    exit($status == -1 ? 127 : $status);
  ' -- "$@"
}

: >"$work/flags_lost"
export FLAGS_LOST=$work/flags_lost

# check_flags_kept NAME: the program left O_NONBLOCK where it found it.
check_flags_kept() {
  if [ -s "$work/flags_lost" ]; then
    fail "$1: the program cleared O_NONBLOCK on descriptor(s) $(tr '\n' ' ' <"$work/flags_lost")"
    : >"$work/flags_lost"
  fi
}

# wait_for_output FILE BYTES: waits until FILE holds BYTES bytes, for at
# most 20 seconds.
wait_for_output() {
  local tries=0
  while [ "$(wc -c <"$1")" -lt "$2" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 2000 ]; then return 1; fi
    sleep 0.01
  done
}

# size_of TEXT...: how many bytes the UTF-8 texts take in Shift_JIS.
size_of() { printf '%s' "$@" | iconv -f UTF-8 -t SHIFT_JIS | wc -c; }

# Standard output: a full non-blocking pipe, whose reader starts a second
# after the program. The dialogue arrives whole after the filling, through
# the engine's buffer (12; 300, 91,041 bytes under -s) and through long runs
# of dots (1031, a prime, more dots than the pipe grows to hold). Read
# slowly, the pipe stays full while the 4 million dots of 2003 go out: a
# vmsplice(2) that does not wait then fails with EAGAIN again and again, and
# write(2), which waits, must take over.
# check_output NAME NUMBER OPTION PAUSE [VARIABLE=VALUE...]: PAUSE is the
# reader's, in seconds, between its reads of 64 KiB; the variables set the
# stand-in for vmsplice(2).
check_output() {
  local name=$1 number=$2 option=$3 pause=$4 preload=()
  shift 4
  if [ $# -gt 0 ]; then preload=(env "$(preload_setting "$splice_faults")" "$@"); fi
  printf '%s\n' "$number" >"$work/input"
  expect_dialogue "$number" "${option:+verbose}"
  by_expected run_into_full_pipe "$option" "$pause" "${preload[@]}"
  check_flags_kept "$name"
  check_dialogue "$name" "$work/output" "$status" "$number" "${option:+verbose}"
}

# run_into_full_pipe OPTION PAUSE [COMMAND...]: the program, after COMMAND,
# its output the full non-blocking pipe, read by drain PAUSE; sets status.
run_into_full_pipe() {
  local option=$1 pause=$2
  shift 2
  nonblocking --fill 1 timeout 20 "$@" "${program_command[@]}" ${option:+"$option"} \
    <"$work/input" 2>"$work/errors" | drain "$pause" >"$work/output"
  status=${PIPESTATUS[0]}
}

# drain PAUSE: after a second, standard input to standard output, 64 KiB at
# a time with PAUSE seconds between reads, without the filling's NUL bytes.
drain() {
  sleep 1
  perl -e '
    my $pause = shift;
    while (my $size = sysread(STDIN, my $bytes, 65536)) {
      $bytes =~ tr/\0//d;
      defined syswrite(STDOUT, $bytes) or die "drain: $!\n";
      select(undef, undef, undef, $pause) if $pause > 0;
    }' -- "$1"
}

check_output nonblocking_output 12 '' 0
check_output nonblocking_output_verbose_300 300 -s 0
check_output nonblocking_output_verbose_1031 1031 -s 0
if [ -n "$splice_faults" ]; then
  check_output nonblocking_output_verbose_1031_written 1031 -s 0 ZORKAM_SPLICE_FAIL_AFTER=0
  check_output nonblocking_output_verbose_2003_read_slowly_vmsplice_that_does_not_wait 2003 -s \
    0.01 ZORKAM_SPLICE_NONBLOCK=1
fi

# Standard error: a full non-blocking pipe takes the one line of a failed
# run whole once its reader starts.
name=nonblocking_standard_error
printf '12\n' >"$work/input"
run_into_full_error_pipe() {
  nonblocking --fill 2 timeout 20 "${program_command[@]}" <"$work/input" >/dev/full 2> >(
    sleep 1 && tr -d '\000' >"$work/errors"
  )
  status=$?
  wait $!
}
bounded 4096 run_into_full_error_pipe
check_flags_kept "$name"
check_exact_failure "$name" "$status" $'zorkam: write error: No space left on device\n'

# Standard input: an empty non-blocking pipe. The number arrives once the
# prompt is out, the line that ends the wait once the closing text is: the
# run must not end before that line.
name=nonblocking_input
prompt_end=$(size_of "$(text banner)" "$(text prompt)")
expect_dialogue 12
dialogue_end=$(wc -c <"$work/expected")
run_on_empty_input() {
  : >"$work/output"
  {
    wait_for_output "$work/output" "$prompt_end" && sleep 0.2 && printf '12\n'
    wait_for_output "$work/output" "$dialogue_end" && sleep 0.2 && : >"$work/line_written" &&
      printf '\n'
  } | {
    nonblocking 0 timeout 20 "${program_command[@]}" >>"$work/output" 2>"$work/errors"
    echo $? >"$work/status"
    if [ ! -e "$work/line_written" ]; then : >"$work/ended_early"; fi
  }
  status=$(cat "$work/status")
}
by_expected run_on_empty_input
if [ -e "$work/ended_early" ]; then
  fail "$name: the run ended before the line that ends the wait was written"
fi
check_flags_kept "$name"
check_dialogue "$name" "$work/output" "$status" 12

# Standard input shared with the next command: a file, whose offset the
# program leaves just after the number's line and the one character the
# wait takes, whatever its standard output: a file, or a pipe, as at a
# terminal or into `less`; the program must look at its input to know.
printf '12\n\n7\n\n' >"$work/numbers"

# run_once OUTPUT WAY: one run with standard output into the file OUTPUT,
# directly or through a pipe (WAY "file" or "pipe"); appends its status to
# statuses.
run_once() {
  if [ "$2" = pipe ]; then
    timeout 20 "${program_command[@]}" 2>>"$work/errors" | cat >"$1"
    statuses+=("${PIPESTATUS[0]}")
  else
    timeout 20 "${program_command[@]}" >"$1" 2>>"$work/errors"
    statuses+=($?)
  fi
}

# two_runs WAY FILE [MIB]: two runs in a row on FILE, from MIB mebibytes
# into it, then the shell's read.
two_runs() {
  statuses=()
  : >"$work/errors"
  {
    # dd moves the shared offset itself: it seeks a regular file's input.
    if [ -n "${3:-}" ]; then dd bs=1M skip="$3" count=0 2>/dev/null; fi
    run_once "$work/output_1" "$1"
    run_once "$work/output_2" "$1"
    if read -r rest; then fail "$name: \"$rest\" left after the two runs"; fi
  } <"$2"
}

# check_two_runs NAME FILE [MIB]: the first run analyses 12, the second 7,
# each with standard output into a file and into a pipe.
check_two_runs() {
  local way
  for way in file pipe; do
    name=$1_output_${way}
    # Bounded by the longer dialogue, 12's.
    expect_dialogue 12
    by_expected two_runs "$way" "${@:2}"
    check_dialogue "${name}_first" "$work/output_1" "${statuses[0]}" 12
    expect_dialogue 7
    check_dialogue "${name}_second" "$work/output_2" "${statuses[1]}" 7
  done
}

check_two_runs shared_input_two_runs_in_a_row "$work/numbers"

# The same numbers 3 GiB into a sparse file: its size and the offsets are
# past what 32 bits hold, which a 32-bit build reads only with 64-bit
# file offsets (fstat fails with EOVERFLOW otherwise, and the first run
# takes both numbers). A file system without holes is not worth 3 GiB.
truncate -s 3G "$work/past_2_gib" && cat "$work/numbers" >>"$work/past_2_gib"
if [ "$(stat -c %b "$work/past_2_gib")" -le 1024 ]; then
  check_two_runs shared_input_past_2_gib "$work/past_2_gib" 3072
else
  echo "skipped: shared_input_past_2_gib (the file system here makes no holes)"
fi
rm -f -- "$work/past_2_gib"

# run_then_read FILE: one run on FILE, then the shell's read into line;
# sets status.
run_then_read() {
  {
    timeout 20 "${program_command[@]}" >"$work/output" 2>"$work/errors"
    status=$?
    IFS= read -r line
  } <"$1"
}

# check_read_after NAME FILE NUMBER LINE: after one run on FILE, which
# analyses NUMBER, the shell's read gets LINE.
check_read_after() {
  local name=$1 number=$3 expected=$4 line=
  expect_dialogue "$number"
  by_expected run_then_read "$2"
  if [ "$line" != "$expected" ]; then
    fail "$name: the shell read \"${line:0:60}\" after the run, expected \"$expected\""
    return
  fi
  check_dialogue "$name" "$work/output" "$status" "$number"
}

printf '12\n\nnext line\n' >"$work/file"
check_read_after shared_input_read_after_a_run "$work/file" 12 'next line'
# The rest of the number's line goes, then exactly one character.
printf '15 and more\nabc\n' >"$work/file"
check_read_after shared_input_wait_takes_one_character "$work/file" 15 bc
# A line longer than the program's reads is dropped to its end.
{ printf 36; repeated x 10000; printf '\n\nnext line\n'; } >"$work/file"
check_read_after shared_input_after_a_long_line "$work/file" 36 'next line'

finish
