#!/usr/bin/env bash
# The README's example run and its table of the Japanese texts, held to the
# expected texts (tests/expected_texts.txt), so that neither drifts from
# what the program writes; and its links, none to a file that is missing
# where the README is installed.
#
# Usage: readme_texts.sh README
set -euo pipefail
# shellcheck source=tests/expected_texts.sh
. "$(dirname "$0")/expected_texts.sh"
readme=$1
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
status=0

fail() {
  echo "FAIL: $*" >&2
  status=1
}

# The example: the first fenced block after the heading "## An example". It
# shows a terminal's screen for 12: the number echoed behind the prompt and
# the Enter that ends the wait echoed after the closing text.
awk '/^## An example/ { section = 1; next }
     section && /^```/ { if (inside) exit; inside = 1; next }
     inside' "$readme" >"$work/example"
{
  text banner
  text prompt
  printf '12\n'
  text wait_line
  text match_line 2 6
  text match_line 3 4
  text elapsed_line 0
  text summary 2
  text closing_text
  printf '\n'
} >"$work/expected_example"
diff -u "$work/expected_example" "$work/example" ||
  fail "the README's example run is not the dialogue for 12 (above: expected, actual)"

# The table: one row for every line of text, in the order of the example,
# and the prime line of 7; the first column quotes the text, the second
# glosses it.
awk -F '|' '/^\| Japanese \| In English \|$/ { table = 1; next }
            table && !/^\|/ { exit }
            table && !/^\|---/ { print $2 "|" $3 }' "$readme" >"$work/rows"
sed -e 's/^ `//' -e 's/` |.*$//' "$work/rows" >"$work/quoted"
{
  text banner
  text prompt
  printf '\n'
  text wait_line
  text match_line 2 6
  text elapsed_line 0
  text summary 2
  text prime_line 7
  text closing_text
  printf '\n'
} | grep -v '^$' >"$work/expected_quoted"
diff -u "$work/expected_quoted" "$work/quoted" ||
  fail "the README's table does not quote the texts (above: expected, actual)"
if grep -q '| *$' "$work/rows"; then
  fail "a row of the README's table has no English gloss"
fi

# Links: the README is read in the source tree, in a prefix install's
# share/doc/zorkam/ and, compressed, in the Debian package, beside other
# files in each. Only a link to the web or within the README itself works in
# all three; any other file is named in words.
grep -noE '\]\([^)]*\)|^ {0,3}\[[^]]+\]: *[^ ]+' "$readme" |
  grep -vE '(\(|: *)(https?://|mailto:|#)' >"$work/links" || true
if [ -s "$work/links" ]; then
  fail "the README links files that are not beside it where it is installed: $(cut -d : -f 1,2 "$work/links" | xargs)"
fi

[ "$status" -eq 0 ] && echo "ok: the README's example, table and links are as they must be"
exit "$status"
