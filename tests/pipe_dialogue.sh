#!/usr/bin/env bash
# Through a pipe, and from a file, the program reads the number that a "%d"
# reading takes from whatever bytes arrive, writes exactly that dialogue in
# Shift_JIS whatever the locale says, and ends with status 0 on the first
# character after it: every case of tests/dialogue_cases.txt that holds
# through a pipe.
#
# Usage: pipe_dialogue.sh PROGRAM

# shellcheck source=tests/support/program_checks.sh
. "$(dirname "$0")/support/program_checks.sh"
# A UTF-8 locale, which a terminal would follow and files and pipes ignore.
program_command=(env LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 LC_CTYPE=C.UTF-8 "$1")
runs_from_files=yes

for_each_dialogue_case pipe check_piped_case || fail "tests/dialogue_cases.txt cannot be read"

finish
