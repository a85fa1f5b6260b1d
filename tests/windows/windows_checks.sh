# shellcheck shell=bash
# Shared by the tests of the Windows program, which source it after naming
# the programs: the tally of the fault tests, and the conversions that turn
# the Linux program's output into what the Windows program must write.
#
# Wine must be ready (tools/windows/wine_env.sh): each run starts `wine PROGRAM.exe`.

# shellcheck source=tests/faults/fault_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../faults/fault_checks.sh"

# with_crlf < LINUX_OUTPUT: each line end as a text-mode stream on Windows
# writes it.
with_crlf() { sed -z 's/\n/\r\n/g'; }
