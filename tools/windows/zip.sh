#!/usr/bin/env bash
# Makes the zip for Windows users: zorkam.exe (cross-built, stripped),
# README.md, LICENSE, and both manual pages as plain UTF-8 text with CR LF
# line ends, for any Windows editor to show.
#
# Usage: tools/windows/zip.sh   (builds the windows preset in build-windows)
# The zip is build-windows/zorkam-VERSION-windows-x86_64.zip.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=$PWD/build-windows
for file in README.md LICENSE man/zorkam.1 man/ja/zorkam.1; do
  if [ ! -f "$file" ]; then
    echo "zip.sh: $file is missing; the zip must hold it" >&2
    exit 1
  fi
done

bash tools/windows/build.sh >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=zorkam-$version-windows-x86_64
stage=$build/zip/$name
rm -rf "$build/zip" "$build/$name.zip"
mkdir -p "$stage"

# A manual page as text without overstrikes, escapes or hyphenation, in
# lines of at most 78 columns, each ending in CR LF.
render_manual() {
  groff -k -man -Tutf8 -P-cbou -rLL=78n -rHY=0 "$1" | sed 's/$/\r/' >"$2"
  if LC_ALL=C grep -q $'[\b\033]' "$2"; then
    echo "zip.sh: $2 holds overstrikes or escapes" >&2
    exit 1
  fi
}

x86_64-w64-mingw32-strip -o "$stage/zorkam.exe" "$build/zorkam.exe"
cp README.md LICENSE "$stage/"
render_manual man/zorkam.1 "$stage/zorkam.txt"
render_manual man/ja/zorkam.1 "$stage/zorkam.ja.txt"
(cd "$build/zip" && zip -q -X -r "$build/$name.zip" "$name")
echo "$build/$name.zip"
