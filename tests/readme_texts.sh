#!/usr/bin/env bash
# The README's example run and its table of the Japanese texts, held to the
# expected texts (tests/expected_texts.txt), so that neither drifts from
# what the program writes; its links, none to a file that is missing where
# the README is installed; and its packages, which install what the builds
# it shows need.
#
# Usage: readme_texts.sh README
# shellcheck source=tests/support/program_checks.sh
. "$(dirname "$0")/support/program_checks.sh"
readme=$1
source_tree=$(dirname "$readme")

# The example: the first fenced block after the heading "## An example". It
# shows a terminal's screen for 12: the number echoed behind the prompt and
# the Enter that ends the wait echoed after the closing text.
awk '/^## An example/ { section = 1; next }
     section && /^```/ { if (inside) exit; inside = 1; next }
     inside' "$readme" >"$work/example"
{
  expected_screen 12 $'12\n'
  printf '\n'
} >"$work/expected_example"
if diff -u "$work/expected_example" "$work/example"; then
  pass "the README's example run is the screen of 12"
else
  fail "the README's example run is not the dialogue for 12 (above: expected, actual)"
fi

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
if ! diff -u "$work/expected_quoted" "$work/quoted"; then
  fail "the README's table does not quote the texts (above: expected, actual)"
elif grep -q '| *$' "$work/rows"; then
  fail "a row of the README's table has no English gloss"
else
  pass "the README's table quotes every text and glosses it"
fi

# Links: the README is read in the source tree, in a prefix install's
# share/doc/zorkam/ and, compressed, in the Debian package, beside other
# files in each. Only a link to the web or within the README itself works in
# all three; any other file is named in words.
grep -noE '\]\([^)]*\)|^ {0,3}\[[^]]+\]: *[^ ]+' "$readme" |
  grep -vE '(\(|: *)(https?://|mailto:|#)' >"$work/links" || true
if [ -s "$work/links" ]; then
  fail "the README links files that are not beside it where it is installed: $(cut -d : -f 1,2 "$work/links" | xargs)"
else
  pass "the README links only the web and its own headings"
fi

# Packages: the commands "apt-get install ..." of its section "Build and
# run" install what its builds need. The tests of its plain build are the
# package build's, so they need each package of debian/control's
# Build-Depends but the package's own debhelper-compat; the presets need
# the build tool of every generator that CMakePresets.json names. Each named
# package is one of tools/debian-packages.txt, the project's list, so that
# a misspelt name shows here, not at a user's apt.
awk '/^## / { section = ($0 == "## Build and run") }
     section && /^    apt-get install / {
       sub(/#.*/, ""); for (i = 3; i <= NF; i++) print $i
     }' "$readme" | sort -u >"$work/named-packages"
awk '/^Build-Depends:/ { sub(/^Build-Depends:/, ""); inside = 1 }
     inside && /^[^ \t]/ && !/^Build-Depends:/ { exit }
     inside' "$source_tree/debian/control" | tr ',' '\n' |
  sed -e 's/[[(<].*//' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' |
  grep -v -e '^$' -e '^debhelper-compat$' | sort -u >"$work/needed-packages"
grep -o '"generator": *"[^"]*"' "$source_tree/CMakePresets.json" | sed 's/.*: *"\(.*\)"/\1/' |
  sort -u | while IFS= read -r generator; do
  case $generator in
  Ninja) echo ninja-build ;;
  *) echo "(no package known for the generator $generator)" ;;
  esac
done >>"$work/needed-packages"
sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$source_tree/tools/debian-packages.txt" |
  sort -u >"$work/project-packages"
missing=$(sort -u "$work/needed-packages" | comm -23 - "$work/named-packages" | xargs)
unknown=$(comm -23 "$work/named-packages" "$work/project-packages" | xargs)
if [ ! -s "$work/named-packages" ] || [ ! -s "$work/needed-packages" ]; then
  fail "no packages found in the README's \"apt-get install\" or in debian/control's Build-Depends"
elif [ -n "$missing" ]; then
  fail "the README's \"apt-get install\" lacks what its builds need: $missing"
elif [ -n "$unknown" ]; then
  fail "the README names packages that tools/debian-packages.txt does not: $unknown"
else
  pass "the README installs what its builds need: $(xargs <"$work/named-packages")"
fi

finish
