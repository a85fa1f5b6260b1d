#!/usr/bin/env bash
# Makes the zip for Windows users: zorkam.exe (cross-built, stripped), the
# guide README.txt (windows/README.txt) and LICENSE.txt, each text in UTF-8
# with a byte-order mark, which Notepad before Windows 10 1903 needs to read
# UTF-8, and CR LF line ends. The three sit at the zip's root, with no
# folder around them: Explorer's "Extract All" proposes a folder named after
# the zip and puts them there, where a folder inside the zip would be made
# a second time within it.
#
# The same commit gives the same zip, byte for byte, wherever and whenever it
# is built (tools/release_stamp.sh): the link and strip stamp the exe with
# SOURCE_DATE_EPOCH, and the zip is packed by reproducible_zip.
#
# Usage: tools/windows/zip.sh   (builds the windows preset in build-windows)
# The zip is build-windows/zorkam-VERSION-windows-x86_64.zip.
set -euo pipefail
cd "$(dirname "$0")/../.."

# shellcheck source=tools/release_stamp.sh
. tools/release_stamp.sh

build=$PWD/build-windows
bash tools/windows/build.sh >/dev/null
zip=$build/zorkam-$(project_version "$build")-windows-x86_64.zip
stage=$build/zip
rm -rf "$stage"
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
reproducible_zip "$stage" "$zip"
echo "$zip"
