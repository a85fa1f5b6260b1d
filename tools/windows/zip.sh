#!/usr/bin/env bash
# Makes the zip for Windows users: zorkam.exe (cross-built, stripped), the
# guide README.txt (windows/README.txt) and LICENSE.txt, each text in UTF-8
# with a byte-order mark, which Notepad before Windows 10 1903 needs to read
# UTF-8, and CR LF line ends.
#
# The same commit gives the same zip, byte for byte, wherever and whenever it
# is built: the link and strip stamp the exe with SOURCE_DATE_EPOCH (by
# default the time of the last commit; a checkout without git history must
# set it), and every entry has that time, in UTC, fixed modes and a fixed
# place in the zip.
#
# Usage: tools/windows/zip.sh   (builds the windows preset in build-windows)
# The zip is build-windows/zorkam-VERSION-windows-x86_64.zip.
set -euo pipefail
cd "$(dirname "$0")/../.."

# shellcheck source=tools/windows/release_stamp.sh
. tools/windows/release_stamp.sh

build=$PWD/build-windows
bash tools/windows/build.sh >/dev/null
name=zorkam-$(windows_version)-windows-x86_64
stage=$build/zip/$name
rm -rf "$build/zip" "$build/$name.zip"
mkdir -p "$stage"

# with_bom_and_crlf SOURCE TARGET: SOURCE, UTF-8 with LF line ends, as
# UTF-8 with a byte-order mark and CR LF line ends.
with_bom_and_crlf() {
  if LC_ALL=C grep -q $'\r' "$1" || [ "$(head -c 3 "$1")" = $'\xef\xbb\xbf' ]; then
    echo "zip.sh: $1 must be UTF-8 without a byte-order mark, with LF line ends" >&2
    exit 1
  fi
  { printf '\xef\xbb\xbf' && sed 's/$/\r/' "$1"; } >"$2"
}

x86_64-w64-mingw32-strip -o "$stage/zorkam.exe" "$build/zorkam.exe"
with_bom_and_crlf windows/README.txt "$stage/README.txt"
with_bom_and_crlf LICENSE "$stage/LICENSE.txt"

chmod 0755 "$stage" "$stage/zorkam.exe"
chmod 0644 "$stage/README.txt" "$stage/LICENSE.txt"
touch -d "@$SOURCE_DATE_EPOCH" "$stage"/* "$stage"
# The entries in a sorted list, without directory entries or the extra
# fields of owners and times; zip writes times in local time.
(cd "$build/zip" && find "$name" -type f | LC_ALL=C sort |
  TZ=UTC zip -q -X -D "$build/$name.zip" -@)
echo "$build/$name.zip"
