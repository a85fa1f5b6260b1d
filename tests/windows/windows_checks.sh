# shellcheck shell=bash
# Shared by the tests of the Windows program, which source it: the checks
# of the fault tests (tests/support/program_checks.sh), told how the Windows
# program writes, and the conversion of the dialogue's line ends.
#
# Wine must be ready (tools/windows/wine_env.sh): each run starts `wine PROGRAM.exe`.

# shellcheck source=tests/support/program_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/program_checks.sh"

# with_crlf < TEXT: each line end as a text-mode stream on Windows writes it.
with_crlf() { sed -z 's/\n/\r\n/g'; }

# Into files and pipes the program writes CR LF line ends; Windows has no
# SIGPIPE, so a reader that has gone is a failed write like any other.
program_line_ends() { with_crlf; }
program_has_sigpipe=
