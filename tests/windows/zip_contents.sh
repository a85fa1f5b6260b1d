#!/usr/bin/env bash
# The zip for Windows users holds zorkam.exe, README.txt and LICENSE.txt at
# its root, under ASCII names: no folder, which Explorer's "Extract All"
# would make a second time inside the one it proposes, named after the zip.
# Each text is UTF-8 with a byte-order mark and CR LF line ends alone, and
# speaks of Windows only: none of the words of Linux's commands, variables,
# paths or signals. The guide shows the dialogue in the program's own
# words, in its Japanese part and again in its English part, its tables of
# what each input gives are what the zip's exe writes, and LICENSE.txt is
# LICENSE. The exe kept its version information through strip, with the
# version of the zip's name in its texts.
#
# Usage: zip_contents.sh ZIP VERSION

# shellcheck source=tests/windows/windows_checks.sh
. "$(dirname "$0")/windows_checks.sh"
zip=$1
version=$2
checkout=$(cd "$(dirname "$0")/../.." && pwd)
name=$(basename "$zip" .zip)
folder=$work/unpacked/$name

check_entries() {
  local expected
  expected=$(printf '%s\n' LICENSE.txt README.txt zorkam.exe)
  if [ "$name" != "zorkam-$version-windows-x86_64" ]; then
    fail "name: $name.zip, expected zorkam-$version-windows-x86_64.zip"
  elif [ "$(unzip -Z1 "$zip")" != "$expected" ]; then
    fail "entries: $(unzip -Z1 "$zip" | xargs), expected $(echo "$expected" | xargs)"
  elif unzip -Z1 "$zip" | LC_ALL=C grep -q '[^ -~]'; then
    fail "entries: a name outside ASCII"
  else
    pass "entries: zorkam.exe, README.txt, LICENSE.txt at the root, ASCII names"
  fi
}

# check_text_form FILE: a byte-order mark, then UTF-8 with CR LF only.
check_text_form() {
  local file=$1 lines crlf
  lines=$(tr -cd '\n' <"$file" | wc -c)
  crlf=$(LC_ALL=C grep -c $'\r$' "$file")
  if [ "$(head -c 3 "$file")" != $'\xef\xbb\xbf' ]; then
    fail "$(basename "$file"): no UTF-8 byte-order mark"
  elif ! iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1; then
    fail "$(basename "$file"): not UTF-8"
  elif [ "$lines" -eq 0 ] || [ "$lines" != "$crlf" ] ||
    [ "$(tr -cd '\r' <"$file" | wc -c)" != "$lines" ] || [ -n "$(tail -c 1 "$file" | tr -d '\n')" ]; then
    fail "$(basename "$file"): line ends other than CR LF ($lines LF, $crlf CR LF)"
  else
    pass "$(basename "$file"): byte-order mark, UTF-8, $lines lines ending in CR LF"
  fi
}

# Words that belong to Linux alone: its commands, variables, paths, keys
# and signals.
check_windows_words() {
  local file=$1 word found=
  for word in LANG LC_ 'man ' iconv Ctrl-D SIGPIPE dpkg apt-get /dev/ /usr/; do
    if grep -qF -- "$word" "$file"; then
      found+=" \"$word\" (line $(grep -nF -- "$word" "$file" | head -n 1 | cut -d : -f 1))"
    fi
  done
  if [ -n "$found" ]; then
    fail "$(basename "$file"): speaks of Linux:$found"
  else
    pass "$(basename "$file"): no word of Linux"
  fi
}

# The screens the guide shows, from the expected texts, each line indented
# by four blanks: the dialogue for 12 as typed at a console, the end of the
# one for 7, and the dots of -s for 4.
indented() { sed 's/^./    &/'; }
screen_of_twelve() { expected_screen 12 $'12\n' | indented; }
end_of_seven() { expected_dialogue 7 | sed -n "/^$(text summary 0 | sed -n 2p)/,/^$(text prime_line 7)/p" | indented; }
dots_of_four() {
  expected_screen 4 $'4\n' verbose |
    sed -n "/^$(text wait_line)/,/$(text elapsed_line 0)/p" | indented
}

check_guide_screens() {
  local guide=$1 part screen text lacking=0
  # The English part begins at its title, the first line that starts "Zorkam".
  awk -v parts="$work/part" '/^Zorkam / { n = 1 } { print > (parts (n + 0)) }' \
    <(tail -c +4 "$guide" | tr -d '\r')
  for part in 0 1; do
    text=$(cat "$work/part$part")
    for screen in screen_of_twelve end_of_seven dots_of_four; do
      if [ -z "$($screen)" ] || [[ $text != *"$($screen)"* ]]; then
        fail "README.txt: part $((part + 1)) lacks the $screen in the program's texts"
        lacking=1
      fi
    done
  done
  [ "$lacking" = 1 ] || pass "README.txt: both parts show the dialogue in the program's texts"
}

# The guide names the zip, to check a download against SHA256SUMS: by the
# name it has.
check_guide_names_zip() {
  local named
  named=$(grep -o 'zorkam-[^ ]*-windows-x86_64\.zip' "$1" | sort -u | xargs)
  if [ "$named" != "$name.zip" ]; then
    fail "README.txt: names the zip as ${named:-nothing}, not $name.zip"
  else
    pass "README.txt: names the zip $name.zip"
  fi
}

# The guide quotes the reason of a failed write as zorkam.exe gives it, in
# English, for the failures it names: a full disk and a pipe whose reader
# has gone.
check_guide_write_errors() {
  local exe=$1 reason part missing=
  printf '12\n\n' >"$work/failing-input"
  # 2003 with -s: 4 MB of dots, which the reader that leaves at once cannot take.
  printf '2003\n\n' >"$work/dots-input"
  # Each writes one line to standard error.
  bound_set 4096
  timeout 20 wine "$exe" <"$work/failing-input" >/dev/full 2>"$work/full-errors"
  timeout 20 wine "$exe" -s <"$work/dots-input" 2>"$work/pipe-errors" | head -c 1 >/dev/null
  bound_lift
  past_bound "the guide's reasons of a failed write" "$work/full-errors" "$work/pipe-errors" &&
    return
  for reason in "$work/full-errors" "$work/pipe-errors"; do
    reason=$(tr -d '\r' <"$reason" | head -c 200 | sed -n 's/^zorkam: write error: //p')
    if [ -z "$reason" ]; then
      missing+=" (a run that did not fail as it should)"
      continue
    fi
    # A quote may break across lines, at a blank of the reason.
    for part in "0:「$reason」" "1:\"$reason\""; do
      sed -z 's/\n */ /g' "$work/part${part%%:*}" | grep -qF -- "${part#*:}" ||
        missing+=" ${part#*:}"
    done
  done
  if [ -n "$missing" ]; then
    fail "README.txt: lacks the reasons of a failed write that zorkam.exe gives:$missing"
  else
    pass "README.txt: quotes the reasons of a failed write as zorkam.exe gives them"
  fi
}

check_license() {
  if ! cmp -s <(tail -c +4 "$folder/LICENSE.txt" | tr -d '\r') "$checkout/LICENSE"; then
    fail "LICENSE.txt: not the text of LICENSE"
  else
    pass "LICENSE.txt: LICENSE"
  fi
}

# Unpacked as Explorer proposes, into a folder named after the zip.
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
check_entries
for file in "$folder"/*.txt; do
  check_text_form "$file"
  check_windows_words "$file"
done
check_guide_screens "$folder/README.txt"
check_guide_names_zip "$folder/README.txt"
check_guide_write_errors "$folder/zorkam.exe"
if ZORKAM_SCRATCH=$work/input-tables.scratch bash "$(dirname "$0")/../input_tables.sh" \
  "$folder/README.txt" wine "$folder/zorkam.exe" >"$work/input-tables" 2>&1; then
  pass "README.txt: its tables of inputs are what zorkam.exe writes"
else
  fail "README.txt: its tables of inputs are not what zorkam.exe writes:"
  cat "$work/input-tables" >&2
fi
check_license
if ZORKAM_SCRATCH=$work/resources.scratch bash "$(dirname "$0")/exe_resources.sh" \
  "$folder/zorkam.exe" "$version" >"$work/resources" 2>&1; then
  pass "zorkam.exe: version information and manifest kept"
else
  fail "zorkam.exe: version information or manifest lost:"
  cat "$work/resources" >&2
fi

finish
