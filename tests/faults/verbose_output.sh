#!/usr/bin/env bash
# Long runs of dots leave by another way into a pipe (handed over by
# reference) than into a file (copied by write(2)). Whatever takes them,
# "-s" writes the same bytes: into a file, where the whole dialogue is
# checked against one worked out independently; through a pipe; through a
# pipe read in small uneven pieces, so that the runs go over in parts;
# through a named pipe opened for reading and writing; and into /dev/null.
# 2310 has 30 pairs, with runs between them both shorter and longer than
# the output buffer; 3001, a prime, is one run of 9 million dots.
#
# With SPLICE_FAULTS, a library that stands in for vmsplice(2) (built from
# splice_faults.cc), the calls that hand runs to the pipe also move only
# parts, are interrupted, or fail at once or in the middle, as they may on
# another kernel: the bytes through the pipe stay the same.
#
# Usage: verbose_output.sh PROGRAM [SPLICE_FAULTS]

# shellcheck source=tests/support/program_checks.sh
. "$(dirname "$0")/../support/program_checks.sh"
program_command=("$1")
splice_faults=
if [ -n "${2:-}" ]; then splice_faults=$(preloadable "$2") || exit 1; fi

mkfifo "$work/fifo"

# check_same NAME OUTPUT STATUS REFERENCE: the run ended with status 0,
# wrote nothing on standard error, and its output is the reference file's,
# but for the elapsed second.
check_same() {
  local name=$1 output=$2 status=$3 reference=$4
  past_bound "$name" "$output" "$work/errors" && return
  if [ "$status" -ne 0 ] || [ -s "$work/errors" ]; then
    fail "$name: exit status $status, standard error: $(head -c 200 "$work/errors")"
    return
  fi
  iconv -f SHIFT_JIS -t UTF-8 "$output" 2>/dev/null | utf8_with_elapsed_zero >"$output.utf8"
  if ! cmp -s "$output.utf8" "$reference"; then
    fail "$name: not the bytes written into a file"
    cmp "$output.utf8" "$reference" >&2
    return
  fi
  pass "$name: the bytes written into a file ($(wc -c <"$output") bytes)"
}

# run_into OUTPUT: the program on $work/input with its output into the file
# OUTPUT; sets status.
run_into() {
  status=0
  timeout 20 "${program_command[@]}" -s <"$work/input" >"$1" 2>"$work/errors" || status=$?
}

# run_through_pipe_into OUTPUT [READER...]: the same through a pipe, whose
# reader (cat, or READER) writes OUTPUT; sets status.
run_through_pipe_into() {
  local output=$1
  shift
  timeout 20 "${program_command[@]}" -s <"$work/input" 2>"$work/errors" | "${@:-cat}" >"$output"
  status=${PIPESTATUS[0]}
}

# run_into_named_pipe: the same through the named pipe $work/fifo, opened
# for reading and writing; its reader writes $work/fifo_output. Sets status
# and reader_status.
run_into_named_pipe() {
  local reader
  # The reader waits in open(2) for a writer: for ever, but for the
  # timeout, when the program has come and gone before the reader got there.
  timeout 20 cat "$work/fifo" >"$work/fifo_output" &
  reader=$!
  status=0
  timeout 20 "${program_command[@]}" -s <"$work/input" 2>"$work/errors" 1<>"$work/fifo" ||
    status=$?
  # The program held the named pipe open for writing as well: the reader
  # sees its end only once the program has closed it.
  reader_status=0
  wait "$reader" || reader_status=$?
}

for number in 2310 3001; do
  printf '%s\n' "$number" >"$work/input"
  expect_dialogue "$number" verbose
  by_expected run_into "$work/output"
  # The other ways are held to this output: without it they are not run.
  check_dialogue "verbose_${number}_into_a_file" "$work/output" "$status" "$number" verbose ||
    continue
  reference=$work/reference
  iconv -f SHIFT_JIS -t UTF-8 "$work/output" >"$reference" 2>/dev/null

  by_expected run_through_pipe_into "$work/pipe"
  check_same "verbose_${number}_through_a_pipe" "$work/pipe" "$status" "$reference"

  by_expected run_through_pipe_into "$work/slow_pipe" dd bs=4093 status=none
  check_same "verbose_${number}_through_a_pipe_read_in_pieces" "$work/slow_pipe" \
    "$status" "$reference"

  by_expected run_into_named_pipe
  if past_bound "verbose_${number}_through_a_named_pipe_open_both_ways" "$work/fifo_output"; then
    :
  elif [ "$reader_status" -eq 124 ]; then
    fail "verbose_${number}_through_a_named_pipe_open_both_ways: the reader saw no end of" \
      "the named pipe within 20 seconds (the program's status: $status)"
  elif [ "$reader_status" -ne 0 ]; then
    fail "verbose_${number}_through_a_named_pipe_open_both_ways: the reader of the named pipe" \
      "failed with status $reader_status (the program's status: $status)"
  else
    check_same "verbose_${number}_through_a_named_pipe_open_both_ways" "$work/fifo_output" \
      "$status" "$reference"
  fi

  by_expected run_into /dev/null
  if past_bound "verbose_${number}_into_dev_null" "$work/errors"; then
    :
  elif [ "$status" -ne 0 ] || [ -s "$work/errors" ]; then
    fail "verbose_${number}_into_dev_null: exit status $status, $(head -c 200 "$work/errors")"
  else
    pass "verbose_${number}_into_dev_null: status 0, nothing on standard error"
  fi
  if [ "$number" = 2310 ]; then
    cp "$reference" "$work/reference_2310"
    cp "$work/expected" "$work/expected_2310"
  fi
done

if [ -n "$splice_faults" ] && [ -e "$work/reference_2310" ]; then
  printf '2310\n' >"$work/input"
  cp "$work/expected_2310" "$work/expected"
  # run_with_splice_faults VARIABLE=VALUE...: sets status.
  run_with_splice_faults() {
    timeout 20 env "$(preload_setting "$splice_faults")" "$@" "${program_command[@]}" -s \
      <"$work/input" 2>"$work/errors" | cat >"$work/pipe"
    status=${PIPESTATUS[0]}
  }
  # check_splice_fault NAME VARIABLE=VALUE...: through a pipe, with the
  # stand-in for vmsplice(2) set by the variables.
  check_splice_fault() {
    local name=$1
    shift
    by_expected run_with_splice_faults "$@"
    check_same "verbose_2310_$name" "$work/pipe" "$status" "$work/reference_2310"
  }
  check_splice_fault when_the_kernel_has_no_vmsplice ZORKAM_SPLICE_FAIL_AFTER=0
  check_splice_fault when_vmsplice_fails_after_3_calls ZORKAM_SPLICE_FAIL_AFTER=3
  check_splice_fault when_vmsplice_finds_no_pipe_after_5_calls ZORKAM_SPLICE_FAIL_AFTER=5 \
    ZORKAM_SPLICE_ERRNO=22
  check_splice_fault when_vmsplice_moves_parts ZORKAM_SPLICE_PARTIAL=1
  check_splice_fault when_vmsplice_is_interrupted ZORKAM_SPLICE_EINTR=1
  check_splice_fault when_vmsplice_moves_parts_then_fails ZORKAM_SPLICE_PARTIAL=1 \
    ZORKAM_SPLICE_EINTR=1 ZORKAM_SPLICE_FAIL_AFTER=60 ZORKAM_SPLICE_ERRNO=5
fi

finish
