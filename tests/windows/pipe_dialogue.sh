#!/usr/bin/env bash
# Through pipes the Windows program writes exactly what the Linux program
# writes, Shift_JIS bytes, with each line end as CR LF; it reads the same
# number from the same bytes, a CR being white space, ends with status 0
# and nothing on standard error, and ends on the first character after the
# closing text: every case of tests/dialogue_cases.txt that holds through a
# pipe.
#
# Usage: pipe_dialogue.sh WINDOWS_PROGRAM.exe

# shellcheck source=tests/windows/windows_checks.sh
. "$(dirname "$0")/windows_checks.sh"
program_command=(wine "$1")

for_each_dialogue_case pipe check_piped_case || fail "tests/dialogue_cases.txt cannot be read"

finish
