#!/usr/bin/env bash
# Makes the zip of the page's site, for any static web server: everything
# in build-web/site/ (built by the web preset), under one folder named after
# the version.
#
# The same commit gives the same zip, byte for byte, wherever and whenever it
# is built: every entry has the time of the last commit (SOURCE_DATE_EPOCH;
# a checkout without git history must set it), in UTC, fixed modes and a
# fixed place in the zip.
#
# Usage: tools/web/zip.sh   (configures and builds the web preset)
# The zip is build-web/zorkam-VERSION-web.zip.
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if ! SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null); then
    echo "zip.sh: no git history here: set SOURCE_DATE_EPOCH to the commit's time" >&2
    exit 1
  fi
fi

build=$PWD/build-web
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=zorkam-$version-web
stage=$build/zip/$name
rm -rf "$build/zip" "$build/$name.zip"
mkdir -p "$stage"
cp -R "$build/site/." "$stage/"

find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
find "$stage" -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
# The entries in a sorted list, without directory entries or the extra
# fields of owners and times; zip writes times in local time.
(cd "$build/zip" && find "$name" -type f | LC_ALL=C sort |
  TZ=UTC zip -q -X -D "$build/$name.zip" -@)
echo "$build/$name.zip"
