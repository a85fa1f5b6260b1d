#!/usr/bin/env bash
# The table "what you type, what you get" of a document, held to what the
# program writes: the program is run on each row's input, and every text
# the row quotes must be a line of its output. The row must quote the
# summary's count line and the prime line when there is one, and its match
# lines must be the first ones of the output, in order, with the pairs it
# leaves out counted as "and N more" (in Japanese "ほか N 組").
#
# Each row's input, typed as one line, is a case of tests/dialogue_cases.txt
# without arguments that holds where the document's reader types it (at a
# terminal, or at a Windows console for the Windows guide), so that the
# tests of every platform run it too. Where the document names the cases,
# in a comment line "cases: NAME..." ("<!-- cases: NAME... -->" in
# Markdown, '.\" cases: NAME...' in roff), they are those, row by row.
#
# The document's form is told by its name:
#   *.md   the README: the table headed "| You type | You get | Why |",
#          the input and the texts in backquotes;
#   *.1    a manual page, laid out by groff for a UTF-8 terminal: the
#          entries of its subsection "What you type, what you get" or
#          "入力と表示", each tagged with its input;
#   *.txt  the Windows guide, UTF-8 with or without a byte-order mark and
#          CR LF: the tables headed "入力  画面の表示" and "You type  You
#          get", indented by two blanks, one input a row.
# Texts are quoted with backquotes, “ ” or " " in English and 「 」 in
# Japanese.
#
# Usage: input_tables.sh DOCUMENT PROGRAM [ARGUMENT...]
#   PROGRAM [ARGUMENT...] runs the program (e.g. `wine zorkam.exe`); its
#   line ends may be CR LF, as a Windows program writes them.
set -euo pipefail
# shellcheck source=tests/support/expected_texts.sh
. "$(dirname "$0")/support/expected_texts.sh"
# shellcheck source=tests/support/dialogue_cases.sh
. "$(dirname "$0")/support/dialogue_cases.sh"
# shellcheck source=tests/support/scratch.sh
. "$(dirname "$0")/support/scratch.sh"
document=$1
shift
program_command=("$@")
status=0

fail() {
  echo "FAIL: $(basename "$document"): $*" >&2
  status=1
}

# The rows, each as its input, a tab and the rest of the row.
markdown_rows() {
  awk -F '|' '/^\| You type \| You get \| Why \|$/ { table = 1; next }
              table && !/^\|/ { exit }
              table && !/^\|---/ { input = $2; gsub(/^ *`|` *$/, "", input); print input "\t" $3 }' "$1"
}

# Laid out on lines long enough that no entry wraps, and unadjusted, so that
# blanks are single but for the column of the tags: an entry is its tag, the
# blanks that fill the tag's column, then its text. The table ends at the
# first line after the entries that is none.
manual_rows() {
  { echo .na && sed 's/^\.ad\( .*\)\{0,1\}$/.na/' "$1"; } |
    groff -k -man -Tutf8 -P-cbou -rLL=400n 2>"$work/groff-warnings" |
    awk '/^   (What you type, what you get|入力と表示)$/ { section = 1; next }
         !section || /^$/ { next }
         /^([^ ]| [^ ]|  [^ ]|   [^ ])/ { exit }
         match($0, /^       [^ ]+  +/) {
           input = substr($0, 8, RLENGTH - 7); sub(/ +$/, "", input)
           print input "\t" substr($0, RLENGTH + 1)
           entries = 1
           next
         }
         entries { exit }'
}

guide_rows() {
  sed -e '1s/^\xef\xbb\xbf//' -e 's/\r$//' "$1" |
    awk '/^  (入力 +画面の表示|You type +You get)$/ { table = 1; next }
         table && !/^  / { table = 0 }
         table && match($0, /^  [^ ]+  +/) {
           input = substr($0, 3, RLENGTH - 2); sub(/ +$/, "", input)
           print input "\t" substr($0, RLENGTH + 1)
         }'
}

# The names that the document gives its rows' cases, one a line.
listed_cases() {
  sed -n -e 's/^<!-- cases: \(.*\) -->$/\1/p' -e 's/^\.\\" cases: //p' "$1" | tr ' ' '\n' | sed '/^$/d'
}

# case_line_of_typed INPUT: INPUT in the case table's notation, as a line
# typed and ended with Enter.
case_line_of_typed() {
  local line=${1//\\/\\\\}
  line=${line//\{/\\\{}
  line=${line//\}/\\\}}
  printf '%s\\n' "$line"
}

# The cases without arguments that hold at a place: INPUT, a tab, NAME.
record_case() { [ $# -gt 4 ] || printf '%s\t%s\n' "$4" "$1"; }

# quoted_texts ROW: each text the row quotes, one a line. The quotes are
# found as byte strings, so any awk will do.
quoted_texts() {
  awk -v row="$1" 'BEGIN {
    split("` \" “ 「", opening, " "); split("` \" ” 」", closing, " ")
    while (1) {
      first = 0
      for (i = 1; i <= 4; i++) {
        at = index(row, opening[i])
        if (at && (!first || at < first)) { first = at; kind = i }
      }
      if (!first) break
      row = substr(row, first + length(opening[kind]))
      end = index(row, closing[kind])
      if (!end) break
      print substr(row, 1, end - 1)
      row = substr(row, end + length(closing[kind]))
    }
  }'
}

# left_out ROW: N of "and N more" or "ほか N 組", or 0.
left_out() {
  awk -v row="$1" 'BEGIN {
    if (match(row, /and [0-9]+ more/)) { print substr(row, RSTART + 4, RLENGTH - 9) + 0; exit }
    if (match(row, /ほか ?[0-9]+ ?組/)) { n = substr(row, RSTART, RLENGTH); gsub(/[^0-9]/, "", n); print n + 0; exit }
    print 0
  }'
}

# The lines of the output that a row speaks of. The summary's second line
# announces the end; the count line follows, then the prime line or the
# closing text.
match_prefix=$(text match_line 0 0 | sed 's/0.*//')
end_line=$(text summary 0 | sed -n 2p)
closing_first_line=$(text closing_text | sed -n 1p)

# run_row INPUT OUTPUT: the program given the line INPUT, its output in UTF-8.
run_row() {
  printf '%s\n\n' "$1" | "${program_command[@]}" 2>"$work/errors" | iconv -f SHIFT_JIS -t UTF-8 |
    sed 's/\r$//' >"$2"
}

check_row() {
  local input=$1 row=$2 name=$3 output=$work/output count_line prime_line count more ran=0
  # The longest dialogue without -s, the 960 pairs of 3491888400, takes
  # 21 KB, 22 KB with CR LF line ends. A run cut at the bound fails too
  # (its sed's write does): the bound is named first.
  bounded 32768 run_row "$input" "$output" || ran=$?
  if past_bound "$input" "$output" "$work/errors"; then return; fi
  if [ "$ran" -ne 0 ]; then
    fail "$input: the run failed: $(head -c 200 "$work/errors")"
    return
  fi
  quoted_texts "$row" >"$work/quoted"
  count_line=$(sed -n "/^$end_line\$/{n;p;q}" "$output")
  prime_line=$(sed -n "/^$end_line\$/{n;n;p;q}" "$output")
  [ "$prime_line" != "$closing_first_line" ] || prime_line=
  count=${count_line%%[!0-9]*}
  if [ -z "$count" ]; then
    fail "$input: the output has no summary"
    return
  fi
  local ok=1 text
  while IFS= read -r text; do
    grep -qxF -- "$text" "$output" || { fail "$input: \"$text\" is no line of the output"; ok=0; }
  done <"$work/quoted"
  for text in "$count_line" "$prime_line"; do
    [ -z "$text" ] || grep -qxF -- "$text" "$work/quoted" ||
      { fail "$input: the row does not quote \"$text\""; ok=0; }
  done
  grep -F -- "$match_prefix" "$work/quoted" >"$work/quoted-matches" || true
  grep -F -- "$match_prefix" "$output" >"$work/output-matches" || true
  more=$(left_out "$row")
  if ! head -n "$(wc -l <"$work/quoted-matches")" "$work/output-matches" |
    cmp -s - "$work/quoted-matches"; then
    fail "$input: the match lines quoted are not the first of the output, in order"
    ok=0
  elif [ $(($(wc -l <"$work/quoted-matches") + more)) != "$count" ]; then
    fail "$input: the row quotes $(wc -l <"$work/quoted-matches") match lines and leaves $more out, for $count pairs"
    ok=0
  fi
  [ "$ok" = 0 ] || echo "ok: $input ($name)"
}

place=terminal
case $document in
  *.md) markdown_rows "$document" >"$work/rows" ;;
  *.1) manual_rows "$document" >"$work/rows" ;;
  *.txt)
    guide_rows "$document" >"$work/rows"
    place=console
    ;;
  *)
    echo "input_tables.sh: $document: not a .md, .1 or .txt document" >&2
    exit 2
    ;;
esac
if [ ! -s "$work/rows" ]; then
  echo "FAIL: $(basename "$document"): no table of inputs found" >&2
  exit 1
fi
for_each_dialogue_case "$place" record_case >"$work/cases"
: >"$work/row-cases"
while IFS=$'\t' read -r input row; do
  # Through the environment: awk -v would turn the notation's \n into a line end.
  name=$(line=$(case_line_of_typed "$input") awk -F '\t' '$1 == ENVIRON["line"] { print $2; exit }' \
    "$work/cases")
  if [ -z "$name" ]; then
    fail "$input: no case of $(basename "$dialogue_cases_table") at a $place types this line"
    name="(none)"
  fi
  echo "$name" >>"$work/row-cases"
  check_row "$input" "$row" "$name"
done <"$work/rows"
listed_cases "$document" >"$work/listed-cases"
if [ -s "$work/listed-cases" ] && ! cmp -s "$work/listed-cases" "$work/row-cases"; then
  fail "the cases it names, $(xargs <"$work/listed-cases"), are not its rows' cases, $(xargs <"$work/row-cases")"
fi
[ "$status" -eq 0 ] && echo "ok: every row of $(basename "$document")'s table is what the program writes"
exit "$status"
