# shellcheck shell=bash
# The expected texts of tests/expected_texts.txt for shell scripts, which
# source this file: one text filled in, the whole dialogue for a number or
# its screen at a terminal, in UTF-8, the program's output made comparable
# whatever its clock, and runs of one byte.

# text NAME [VALUE...]: the expected text NAME (tests/expected_texts.txt)
# with its placeholders filled with the values, in UTF-8. The file is read
# once, when this one is sourced.
declare -gA expected_formats=()
expected_formats_read() {
  local name format
  while IFS=$'\t' read -r name format; do
    case $name in '' | '#'*) continue ;; esac
    expected_formats[$name]=$format
  done <"$1"
}
expected_formats_read "$(dirname "${BASH_SOURCE[0]}")/../expected_texts.txt"
text() {
  local format=${expected_formats[$1]-}
  shift
  # shellcheck disable=SC2059  # the format is the tests' own expected text
  printf -- "$format" "$@"
}

# repeated CHARACTER COUNT: COUNT copies of CHARACTER.
repeated() { head -c "$2" /dev/zero | tr '\0' "$1"; }

# with_elapsed_zero [FILE], utf8_with_elapsed_zero [FILE]: the program's
# output, in Shift_JIS or converted to UTF-8, with its elapsed-time line at
# 0 seconds where it shows 1; FILE is changed in place, without one the
# output passes through. The clock is real and read in whole seconds, so
# even a tiny analysis can cross a second; outputs compare once that is set
# aside.
with_elapsed_zero() {
  if [ -z "${elapsed_one_sjis:-}" ]; then
    elapsed_one_sjis=$(text elapsed_line 1 | iconv -f UTF-8 -t SHIFT_JIS)
    elapsed_zero_sjis=$(text elapsed_line 0 | iconv -f UTF-8 -t SHIFT_JIS)
  fi
  replaced_in "s/$elapsed_one_sjis/$elapsed_zero_sjis/" "$@"
}

utf8_with_elapsed_zero() {
  replaced_in "s/$(text elapsed_line 1)/$(text elapsed_line 0)/" "$@"
}

# with_any_elapsed_zero [FILE]: with_elapsed_zero for any count of seconds,
# for a run whose analysis may itself take seconds (under an emulator, on a
# busy machine). The count alone is set aside, not the line.
with_any_elapsed_zero() {
  local zero
  zero=$(text elapsed_line 0 | iconv -f UTF-8 -t SHIFT_JIS)
  replaced_in "s/${zero%%0*}[0-9]*${zero#*0}/$zero/" "$@"
}

# replaced_in SED_SCRIPT [FILE]: the bytes, whatever their encoding, through
# SED_SCRIPT: FILE in place, or standard input to standard output.
replaced_in() {
  if [ $# -gt 1 ]; then
    LC_ALL=C sed -i "$1" "$2"
  else
    LC_ALL=C sed "$1"
  fi
}

# expected_dialogue NUMBER [verbose]: the whole dialogue for NUMBER, the
# value as the program read it, in UTF-8. Verbose mode walks every step, so
# keep its numbers small.
expected_dialogue() {
  local number=$1 verbose=${2:-} kind a b count=0
  text banner
  text prompt
  text wait_line
  # The walk in awk: "dots N" for a run of dots, "pair A B" for a match.
  while read -r kind a b; do
    case $kind in
      dots) repeated . "$a" ;;
      pair)
        if [ -n "$verbose" ]; then text verbose_match_line "$a" "$b"; else text match_line "$a" "$b"; fi
        count=$((count + 1))
        ;;
    esac
  done < <(awk -v number="$number" -v verbose="$verbose" 'BEGIN {
    # A negative number is analysed as its unsigned 32-bit view.
    n = number < 0 ? number + 4294967296 : number
    if (verbose != "") {
      run = 0
      for (a = 0; a <= n; a++) {
        for (b = 0; b <= n; b++) {
          run++
          if (a * b == n && a != 1 && b != 1) { printf "dots %d\npair %d %d\n", run, a, b; run = 0 }
        }
      }
      if (run > 0) printf "dots %d\n", run
    } else if (n == 0) {
      print "pair 0 0"
    } else {
      for (a = 2; a * a <= n; a++) {
        if (n % a == 0) printf "pair %.0f %.0f\n", a, n / a
      }
    }
  }')
  text elapsed_line 0
  text summary "$count"
  if [ "$count" -eq 0 ] && [ "$number" != 1 ]; then text prime_line "$number"; fi
  text closing_text
}

# expected_screen NUMBER TYPED [verbose]: the dialogue for NUMBER as a
# terminal or console shows it, up to its closing text, in UTF-8: TYPED,
# the echo of what was typed for the number with its line ends, stands
# behind the prompt.
expected_screen() {
  local dialogue before_number
  # Each with a mark behind it, so that the line ends at its end stay.
  dialogue=$(expected_dialogue "$1" "${3:-}" && echo .)
  before_number=$(text banner && text prompt && echo .)
  dialogue=${dialogue%.}
  before_number=${before_number%.}
  printf '%s%s%s' "$before_number" "$2" "${dialogue#"$before_number"}"
}
