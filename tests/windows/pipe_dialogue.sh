#!/bin/bash
# Through pipes the Windows program writes exactly what the Linux program
# writes, Shift_JIS bytes, with each line end as CR LF; it reads the same
# number from the same bytes, a CR being white space, and ends with status 0
# and nothing on standard error.
#
# Usage: pipe_dialogue.sh WINDOWS_PROGRAM.exe LINUX_PROGRAM

# shellcheck source=tests/windows/windows_checks.sh
. "$(dirname "$0")/windows_checks.sh"
windows_program=$1
linux_program=$2

# check_pipes NAME [-s] -- COMMAND...: COMMAND writes the input.
check_pipes() {
  local name=$1 option=
  shift
  if [ "$1" = -s ]; then
    option=-s
    shift
  fi
  shift  # --
  "$@" >"$work/input"
  timeout 20 "$linux_program" ${option:+"$option"} <"$work/input" | with_crlf >"$work/expected"
  local status
  cat "$work/input" | timeout 20 wine "$windows_program" ${option:+"$option"} 2>"$work/errors" |
    cat >"$work/output"
  status=${PIPESTATUS[1]}
  with_elapsed_zero "$work/expected"
  with_elapsed_zero "$work/output"
  if [ "$status" -ne 0 ]; then
    fail "$name: exit status $status, expected 0"
  elif [ -s "$work/errors" ]; then
    fail "$name: wrote to standard error: $(head -c 200 "$work/errors")"
  elif ! cmp -s "$work/expected" "$work/output"; then
    fail "$name: not the Linux program's bytes with CR LF line ends"
    cmp "$work/expected" "$work/output" | head -n 3 >&2
  else
    pass "$name: $(wc -c <"$work/output") bytes as on Linux, CR LF line ends"
  fi
}

for option in '' -s; do
  check_pipes "twelve$option" ${option:+"$option"} -- printf '12\n'
  check_pipes "prime$option" ${option:+"$option"} -- printf '7\n'
  check_pipes "one$option" ${option:+"$option"} -- printf '1\n'
  check_pipes "letters$option" ${option:+"$option"} -- printf 'abc12\n'
  check_pipes "blank_lines$option" ${option:+"$option"} -- printf '\n\n\n  6x\n'
  check_pipes "crlf_line$option" ${option:+"$option"} -- printf '12\r\n'
  check_pipes "carriage_returns_as_blanks$option" ${option:+"$option"} -- printf '\r\r\r10\r'
  check_pipes "number_without_line_end$option" ${option:+"$option"} -- printf 7
  check_pipes "nothing_at_all$option" ${option:+"$option"} -- true
done

# Characters outside ASCII are no digits, in either encoding.
check_pipes shift_jis_fullwidth_digits -- printf '\202\120\202\121\n'
check_pipes utf8_fullwidth_digits -- printf '\357\274\221\357\274\222\n'
check_pipes digits_then_shift_jis_text -- printf '21\211\360\220\315\n'
# Signs and the limits of a signed 32-bit value.
check_pipes plus_digits -- printf -- '+28\n'
check_pipes sign_then_blank -- printf -- '- 12\n'
check_pipes minus_one_as_unsigned_view -- printf -- '-1\n'
check_pipes negative_small -- printf -- '-0012\n'
check_pipes the_highest_limit -- printf '2147483647\n'
check_pipes just_above_the_limit -- printf '2147483648\n'
check_pipes the_lowest_limit -- printf -- '-2147483648\n'
check_pipes just_below_the_limit -- printf -- '-2147483649\n'
# Input and output beyond one read and one buffer.
check_pipes megabyte_of_crlf_lines -- eval 'repeated "\n" 500000 | sed "s/$/\r/"; printf 36'
check_pipes verbose_dots_beyond_a_buffer -s -- printf '300\n'

finish
