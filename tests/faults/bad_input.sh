#!/usr/bin/env bash
# Whatever bytes arrive on standard input, the program analyses the number
# that a "%d" reading takes from them and writes exactly that dialogue,
# with exit status 0.
#
# Usage: bad_input.sh PROGRAM

# shellcheck source=tests/faults/fault_checks.sh
. "$(dirname "$0")/fault_checks.sh"
program=$1

# check_input NAME NUMBER [verbose] -- COMMAND...: COMMAND writes the input.
check_input() {
  local name=$1 number=$2 verbose=
  shift 2
  if [ "$1" = verbose ]; then
    verbose=verbose
    shift
  fi
  shift  # --
  "$@" >"$work/input"
  local status=0
  timeout 20 "$program" ${verbose:+-s} <"$work/input" >"$work/output" 2>"$work/errors" || status=$?
  if [ -s "$work/errors" ]; then fail "$name: wrote to standard error: $(head -c 200 "$work/errors")"; fi
  check_dialogue "$name" "$work/output" "$status" "$number" "$verbose"
}

# Bytes that are neither white space nor digits end the reading at once.
check_input nul_before_digits 0 -- printf '\0 12\n'
check_input bytes_above_0x7f 0 -- printf '\377\200\2419\n'
check_input shift_jis_fullwidth_digits 0 -- printf '\202\120\202\121\n'
check_input shift_jis_text_after_digits 21 -- printf '21\211\360\220\315\n'
check_input utf8_fullwidth_digits 0 -- printf '\357\274\221\357\274\222\n'
check_input utf8_text_after_digits 12 -- printf '12\343\201\202\343\201\204\n'
check_input letters 0 -- printf 'abc12\n'
# White space of every kind, in any amount, comes before the number.
check_input megabytes_of_blanks 15 -- eval 'repeated " " 3000000; printf " \t\v\f\r15abc\n"'
check_input megabytes_of_empty_lines 36 -- eval 'repeated "\n" 2000000; printf 36'
check_input empty_lines_then_verbose 6 verbose -- printf '\n\n\n  6x\n'
# Signs: one is taken, a second one is no digit.
check_input plus_alone 0 -- printf '+\n'
check_input minus_alone 0 -- printf -- '-\n'
check_input minus_minus_12 0 -- printf -- '--12\n'
check_input plus_minus_12 0 -- printf -- '+-12\n'
check_input sign_then_blank 0 -- printf -- '- 12\n'
check_input plus_digits 28 -- printf -- '+28\n'
check_input negative_as_unsigned_view -1 -- printf -- '-1\n'
check_input negative_small -12 -- printf -- '-0012\n'
# Every value from -2^31 to 2^32 - 1 is taken as typed, from 2^31 up held
# as its signed 32-bit form; beyond that range, the nearer end of it.
check_input above_the_signed_range -2147483648 -- printf '2147483648\n'
check_input three_thousand_million -1294967296 -- printf '3000000000\n'
check_input largest_prime_below_2_to_32 -5 -- printf '4294967291\n'
check_input largest_unsigned -1 -- printf '4294967295\n'
check_input just_above_the_range -1 -- printf '4294967296\n'
check_input million_digits -1 -- repeated 9 1000000
check_input minus_million_digits -2147483648 -- eval 'printf -- -; repeated 7 1000000'
check_input million_zeros_then_42 42 -- eval 'repeated 0 1000000; printf 42'
check_input just_below_the_range -2147483648 -- printf -- '-2147483649\n'
check_input the_lowest_value -2147483648 -- printf -- '-2147483648\n'
check_input just_above_the_lowest_value -2147483647 -- printf -- '-2147483647\n'
check_input minus_largest_unsigned -2147483648 -- printf -- '-4294967295\n'
# Ends of input that are no line end.
check_input number_without_line_end 7 -- printf 7
check_input one_without_line_end 1 -- printf 1
check_input nothing_at_all 0 -- true

finish
