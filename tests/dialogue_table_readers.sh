#!/usr/bin/env bash
# The two readers of tests/dialogue_cases.txt agree on every row: the shell
# scripts' (tests/support/dialogue_cases.sh) and the C++ tests'
# (tests/support/dialogue_cases.h). Each writes every row that holds at
# each place, its fields and its input's bytes decoded from the table's
# notation, in one form (tests/dialogue_table_readers.cc); the two must be
# the same bytes. And the shell's reader reads the whole table whatever a
# row's check returns: a row that fails, the last one too, says so itself,
# and the table is not then called unreadable.
#
# Usage: dialogue_table_readers.sh CXX_READER   (the built C++ half)

# shellcheck source=tests/support/program_checks.sh
. "$(dirname "$0")/support/program_checks.sh"
cxx_reader=$1

# write_row NAME SWEEP NUMBER INPUT [ARGUMENT...]: the row at $place, as
# the C++ half writes it.
write_row() {
  local name=$1 sweep=$2 number=$3 input=$4 ends=open arguments
  shift 4
  arguments=${*:-(none)}
  [[ $input != *'{end}' ]] || ends=end
  if ! case_bytes "$input" >"$work/bytes"; then
    fail "$name: the shell cannot read its input"
    return 1
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$place" "$name" "$arguments" "$sweep" "$number" "$ends" \
    "$(wc -c <"$work/bytes")"
  cat "$work/bytes"
  printf '\n'
}

for place in pipe terminal console page; do
  for_each_dialogue_case "$place" write_row || fail "the shell cannot read the table at $place"
done >"$work/shell"

# What the C++ half writes is bounded by what it should write.
run_cxx_reader() {
  "$cxx_reader" >"$work/cxx" 2>"$work/errors"
  status=$?
}
bounded "$(($(wc -c <"$work/shell") + 4096))" run_cxx_reader
if past_bound "the C++ reader" "$work/cxx"; then
  :
elif [ "$status" -ne 0 ]; then
  fail "the C++ reader failed with status $status: $(head -c 300 "$work/errors")"
elif ! cmp -s "$work/shell" "$work/cxx"; then
  # The first row where they part, as each reads it.
  at=$(cmp "$work/shell" "$work/cxx" | sed -n 's/.* differ: [a-z]* \([0-9]*\),.*/\1/p')
  fail "the readers part at byte $at; the row there, as the shell and as C++ read it:"
  for reader in shell cxx; do
    head -c "$at" "$work/$reader" | LC_ALL=C grep -a -E $'^[a-z]+\t[a-z0-9_]+\t' | tail -n 1 >&2
  done
else
  pass "the shell and C++ readers agree on $(grep -a -c -E $'^(pipe|terminal|console|page)\t' \
    "$work/shell") rows, $(wc -c <"$work/shell") bytes"
fi

# A check that fails on every row, the last one included.
failing_check() { return 1; }
if for_each_dialogue_case pipe failing_check; then
  pass "a row that fails leaves the table read"
else
  fail "for_each_dialogue_case failed because the last row's check did: the table was read"
fi

finish
