#!/usr/bin/env bash
# When the memory for a found pair cannot be obtained, the run ends at once
# with status 1 and the one line "zorkam: out of memory" on standard error,
# whichever of the pairs it was. 720720 records 121 nodes, the head and 120
# pairs; a stand-in for malloc(3) (built from failing_malloc.cc) fails from
# the first, the second, the sixth or the last of them on. When it fails
# none of them, the dialogue is whole: the stand-in takes nothing else away.
#
# Usage: out_of_memory.sh PROGRAM FAILING_MALLOC

# shellcheck source=tests/support/program_checks.sh
. "$(dirname "$0")/../support/program_checks.sh"
program_command=("$1")
failing_malloc=$(preloadable "$2") || exit 1

printf '720720\n' >"$work/input"
expect_dialogue 720720

# run_with_memory_for CALLS: the program on 720720, with the first CALLS
# calls of malloc served and the others failing; sets status.
run_with_memory_for() {
  status=0
  timeout 20 env "$(preload_setting "$failing_malloc")" ZORKAM_MALLOC_FAIL_AFTER="$1" \
    "${program_command[@]}" <"$work/input" >"$work/output" 2>"$work/errors" || status=$?
}

for served in 0 1 5 120; do
  name="out_of_memory_from_call_$((served + 1))"
  by_expected run_with_memory_for "$served"
  past_bound "$name" "$work/output" ||
    check_exact_failure "$name" "$status" $'zorkam: out of memory\n'
done

by_expected run_with_memory_for 121
check_dialogue memory_for_every_node "$work/output" "$status" 720720

finish
