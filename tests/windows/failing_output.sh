#!/usr/bin/env bash
# When standard output cannot take the dialogue (a full device, a closed
# handle, a pipe whose reader has gone), the Windows program ends with
# status 1 and one line on standard error, in the words of the Linux
# program, ending in CR LF. Windows has no SIGPIPE: a reader that leaves
# is such a failure too, and it stops the endless dots of "-s" on -1.
#
# Usage: failing_output.sh WINDOWS_PROGRAM.exe

# shellcheck source=tests/windows/windows_checks.sh
. "$(dirname "$0")/windows_checks.sh"
program_command=(wine "$1")

check_every_output_failure default

finish
