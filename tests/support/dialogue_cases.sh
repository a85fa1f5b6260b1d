# shellcheck shell=bash
# The dialogue's cases of tests/dialogue_cases.txt for shell scripts, which
# source this file: the rows that hold at a place, and the bytes or the
# keys that a row's input stands for. The table's header describes its
# fields and its notation.

dialogue_cases_table=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/dialogue_cases.txt

# for_each_dialogue_case PLACE FUNCTION: calls FUNCTION NAME SWEEP NUMBER
# INPUT [ARGUMENT...] for each row that holds at PLACE (pipe, terminal,
# console or page), INPUT in the table's notation, with FUNCTION's
# standard input left to it. Fails, naming the line, when a row is not
# six well-formed fields; then no row is run. Whatever FUNCTION returns,
# the rows were read: a row that fails says so itself.
for_each_dialogue_case() {
  local place=$1 function=$2 rows name arguments sweep number input
  local -a words
  rows=$(awk -F '\t' -v place="$place" '
    /^#/ || /^$/ { next }
    NF != 6 || $1 !~ /^[a-z0-9_]+$/ || $3 !~ /^(standard|verbose)$/ || $4 !~ /^-?[0-9]+$/ ||
      $5 !~ /^(pipe|terminal|console|page)(,(pipe|terminal|console|page))*$/ || seen[$1]++ {
      printf "%s:%d: not a case of six well-formed fields\n", FILENAME, NR > "/dev/stderr"
      bad = 1
    }
    index("," $5 ",", "," place ",") { print }
    END { exit bad }' "$dialogue_cases_table") || return 1
  while IFS=$'\t' read -r -u 3 name arguments sweep number _ input; do
    words=()
    [ "$arguments" = "(none)" ] || read -r -a words <<<"$arguments"
    "$function" "$name" "$sweep" "$number" "$input" "${words[@]}"
  done 3<<<"$rows"
  return 0
}

# case_bytes INPUT: the bytes that INPUT stands for through a pipe, on
# standard output. Fails on a notation it does not know.
case_bytes() {
  local rest=$1
  while [ -n "$rest" ]; do
    if [[ $rest =~ ^\{end\}(.*)$ ]]; then
      rest=${BASH_REMATCH[1]}
    elif [[ $rest =~ ^\{([0-9]+):((\\.|[^\\{}])*)\}(.*)$ ]]; then
      rest=${BASH_REMATCH[4]}
      case_copies "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" || return 1
    elif [[ $rest =~ ^\\(x[0-9a-fA-F]{2}|[nrtvf\\])(.*)$ ]]; then
      # shellcheck disable=SC2059  # the escape is one of printf's own
      printf "\\${BASH_REMATCH[1]}"
      rest=${BASH_REMATCH[2]}
    elif [[ $rest =~ ^\\([{}])(.*)$ ]] || [[ $rest =~ ^([^\\{])(.*)$ ]]; then
      printf '%s' "${BASH_REMATCH[1]}"
      rest=${BASH_REMATCH[2]}
    else
      echo "dialogue case input: cannot read \"$rest\"" >&2
      return 1
    fi
  done
}

# case_copies COUNT TEXT: COUNT copies of the bytes of TEXT, made by
# doubling, so that millions cost a few copies of a file.
case_copies() {
  local count=$1 folder have=1 status=0
  # In the test's own folder, where it has one (tests/support/scratch.sh).
  if [ -n "${work:-}" ]; then folder=$(mktemp -d "$work/copies.XXXXXX"); else folder=$(mktemp -d); fi
  if case_bytes "$2" >"$folder/copies"; then
    while [ $((have * 2)) -le "$count" ]; do
      cat "$folder/copies" "$folder/copies" >"$folder/more"
      mv "$folder/more" "$folder/copies"
      have=$((have * 2))
    done
    if [ "$count" -gt 0 ]; then
      cat "$folder/copies"
      head -c $(($(wc -c <"$folder/copies") * (count - have) / have)) "$folder/copies"
    fi
  else
    status=1
  fi
  rm -rf "$folder"
  return "$status"
}

# case_keys INPUT: the keys that type INPUT, one a line: "text CHARACTERS"
# for characters typed as they are, "enter" for the Enter key and "end"
# for the end of input.
case_keys() {
  local input=$1 ends='' line
  if [[ $input == *'{end}' ]]; then
    input=${input%'{end}'}
    ends=yes
  fi
  while IFS= read -r line; do
    [ -z "$line" ] || printf 'text %s\n' "$line"
    echo enter
  done < <(case_bytes "$input")
  # What follows the last line end.
  [ -z "$line" ] || printf 'text %s\n' "$line"
  if [ -n "$ends" ]; then echo end; fi
}
