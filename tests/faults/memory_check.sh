#!/usr/bin/env bash
# Under valgrind's memcheck, runs in both modes and with failing output give
# back every node of the register and make no memory error. The program
# must be linked dynamically: in a static one valgrind cannot see the heap
# and finds "no leaks" whatever happens, so each run also checks that the
# heap summary counts at least the register's nodes.
#
# Usage: memory_check.sh PROGRAM   (a dynamically linked program)
# Exits 77 (skipped) only on an architecture that valgrind does not support,
# or when the program runs under an emulator (ZORKAM_EMULATOR, set by the
# build), whose own code valgrind would check in its place.

# shellcheck source=tests/support/program_checks.sh
. "$(dirname "$0")/../support/program_checks.sh"
program_command=("$1")

if [ -n "${ZORKAM_EMULATOR:-}" ]; then
  echo "memory check skipped: valgrind cannot check a program that runs under $ZORKAM_EMULATOR"
  exit 77
fi
if ! command -v valgrind >/dev/null; then
  case $(uname -m) in
  x86_64 | i?86 | aarch64 | armv7* | ppc64* | s390x | mips*)
    fail "valgrind is not installed (apt-get install valgrind)"
    finish
    ;;
  esac
  echo "memory check skipped: valgrind does not exist for $(uname -m)"
  exit 77
fi

# keep_log NAME: a failed check keeps valgrind's log, with the program's
# standard error after it, in the folder the test runs in, and shows its end.
keep_log() {
  local kept=$PWD/memory_check.$1.log
  {
    cat "$work/valgrind"
    echo "--- standard error, status $status:"
    cat "$work/errors"
  } >"$kept"
  tail -n 30 "$kept" >&2
  echo "valgrind's log: $kept" >&2
}

# run_under_valgrind INPUT OUTPUT [-s]: one run of the program under
# memcheck, its log in $work/valgrind; sets status.
run_under_valgrind() {
  local input=$1 output=$2 option=${3:-}
  status=0
  rm -f "$work/valgrind"
  # Standard error holds the program's failure line, or valgrind's own when
  # it cannot start at all, before it opens its log.
  printf '%s\n' "$input" |
    valgrind --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
      --error-exitcode=99 --log-file="$work/valgrind" "${program_command[@]}" ${option:+"$option"} \
      >"$output" 2>"$work/errors" || status=$?
}

# bounded_under_valgrind INPUT OUTPUT [-s]: run_under_valgrind, its output
# and valgrind's log held below the size of the dialogue and 64 KiB, far
# more than a log of errors takes.
bounded_under_valgrind() {
  expect_dialogue "$1" "${3:+verbose}"
  bounded $(($(wc -c <"$work/expected") + 65536)) run_under_valgrind "$@"
}

has_summary() { grep -q 'ERROR SUMMARY:' "$work/valgrind"; }

# check_memory NAME INPUT NODES OUTPUT [-s]: NODES is the head plus one node
# per recorded pair.
check_memory() {
  local name=$1 input=$2 nodes=$3 output=$4 option=${5:-} status=0 attempt=1
  bounded_under_valgrind "$input" "$output" "$option"
  # valgrind writes its summary whatever ends the program, a signal
  # included; only valgrind killed from outside (SIGKILL, as by the kernel
  # when memory runs out) leaves none. That says nothing of the program:
  # such a run is made again, twice at most, its log kept.
  while [ -s "$work/valgrind" ] && ! has_summary && [ "$status" -gt 128 ] && [ "$attempt" -lt 3 ]; do
    echo "note: $name: valgrind was killed by signal $((status - 128)) before its summary;" \
      "running it again" >&2
    keep_log "$name.$attempt"
    attempt=$((attempt + 1))
    bounded_under_valgrind "$input" "$output" "$option"
  done
  if past_bound "$name" "$output" "$work/valgrind" "$work/errors"; then
    return
  fi
  if [ ! -s "$work/valgrind" ]; then
    fail "$name: valgrind could not start (status $status):"
    head -n 10 "$work/errors" >&2
    finish
  fi
  if ! has_summary; then
    # Such as a debug format newer than valgrind reads.
    fail "$name: valgrind gave up before the program ended (status $status, attempt $attempt):"
    keep_log "$name"
    finish
  fi
  if [ "$status" -eq 99 ] || ! grep -q 'ERROR SUMMARY: 0 errors' "$work/valgrind"; then
    fail "$name: valgrind found errors or leaks:"
    grep -v '^==[0-9]*== *$' "$work/valgrind" | sed -n '5,24p' >&2
    return
  fi
  local allocs frees
  allocs=$(sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p' "$work/valgrind" | tr -d ,)
  frees=$(sed -n 's/.*allocs, \([0-9,]*\) frees.*/\1/p' "$work/valgrind" | tr -d ,)
  if [ -z "$allocs" ] || [ "$allocs" -lt "$nodes" ] || [ "$allocs" != "$frees" ]; then
    fail "$name: heap summary shows ${allocs:-no} allocations, ${frees:-no} frees; expected" \
      "at least $nodes, all given back"
    return
  fi
  pass "$name: $allocs blocks obtained and given back, no memory error (status $status)"
}

check_memory standard_12 12 4 "$work/output"
check_memory standard_prime 7 1 "$work/output"
check_memory standard_highly_composite 720720 121 "$work/output"
check_memory verbose_12 12 5 "$work/output" -s
check_memory verbose_0 0 2 "$work/output" -s
# Output fails before the number is read, so no input is read and 0 is
# analysed: its one pair (0, 0) is recorded.
check_memory failing_output_12 12 2 /dev/full
check_memory failing_output_verbose_12 12 2 /dev/full -s

finish
