#!/usr/bin/env bash
# When standard output cannot take the dialogue (a full device, a closed
# descriptor, a pipe whose reader has gone), the run ends promptly and does
# not report success, also under "-s" with a number whose dots would never
# end: a reader that has gone ends it by SIGPIPE, silently, as it ends any
# program that writes to a pipe; with SIGPIPE ignored, as some parents start
# their children, and on any other failure, the run ends with status 1 and
# one line that names the failure.
#
# Usage: failing_output.sh PROGRAM

# shellcheck source=tests/support/program_checks.sh
. "$(dirname "$0")/../support/program_checks.sh"
program_command=("$1")

check_every_output_failure default ignored

finish
