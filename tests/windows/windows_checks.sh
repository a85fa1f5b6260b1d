# shellcheck shell=bash
# Shared by the tests of the Windows program, which source it after naming
# the programs: the tally of the fault tests, and the conversions that turn
# the Linux program's output into what the Windows program must write.
#
# Wine must be ready (tools/wine_env.sh): each run starts `wine PROGRAM.exe`.

# shellcheck source=tests/faults/fault_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../faults/fault_checks.sh"

# The elapsed-time line at 1 and at 0 seconds, in Shift_JIS.
elapsed_one=$(text elapsed_line 1 | iconv -f UTF-8 -t SHIFT_JIS)
elapsed_zero=$(text elapsed_line 0 | iconv -f UTF-8 -t SHIFT_JIS)

# with_elapsed_zero FILE: the clock is read in whole seconds, so that even a
# tiny analysis can cross a second; outputs compare once that is set aside.
with_elapsed_zero() { sed -i "s/$elapsed_one/$elapsed_zero/" "$1"; }

# with_crlf < LINUX_OUTPUT: each line end as a text-mode stream on Windows
# writes it.
with_crlf() { sed -z 's/\n/\r\n/g'; }
