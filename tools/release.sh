#!/usr/bin/env bash
# Makes the files of a release in build-release/: each zip that users
# download (the one for Windows, tools/windows/zip.sh, and the page's site,
# tools/web/zip.sh) and SHA256SUMS
# beside them, a line "SUM  NAME" for every zip there, in the order of the
# names, which `sha256sum -c SHA256SUMS` checks. The zips are reproducible,
# and so is SHA256SUMS: the same commit gives the same files, byte for byte
# (tools/reproducible_release.sh).
#
# Usage: tools/release.sh   (prints the folder)
set -euo pipefail
cd "$(dirname "$0")/.."

release=$PWD/build-release
rm -rf "$release"
mkdir -p "$release"
cp "$(bash tools/windows/zip.sh)" "$release/"
cp "$(bash tools/web/zip.sh)" "$release/"
(cd "$release" && find . -maxdepth 1 -name '*.zip' -printf '%P\n' | LC_ALL=C sort |
  xargs -d '\n' sha256sum >SHA256SUMS)
echo "$release"
