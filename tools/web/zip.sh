#!/usr/bin/env bash
# Makes the zip of the page's site, for any static web server: everything
# in build-web/site/ (built by the web preset), under one folder named after
# the version, which a server's files are unpacked into.
#
# The same commit gives the same zip, byte for byte, wherever and whenever it
# is built (tools/release_stamp.sh: every entry has the time
# SOURCE_DATE_EPOCH, fixed modes and a fixed place in the zip).
#
# Usage: tools/web/zip.sh   (configures and builds the web preset)
# The zip is build-web/zorkam-VERSION-web.zip.
set -euo pipefail
cd "$(dirname "$0")/../.."

# shellcheck source=tools/release_stamp.sh
. tools/release_stamp.sh

build=$PWD/build-web
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
name=zorkam-$(project_version "$build")-web
stage=$build/zip
rm -rf "$stage"
mkdir -p "$stage/$name"
cp -R "$build/site/." "$stage/$name/"
# The site's files are read by a browser, never run: none is a program,
# whatever mode its tool gave it.
find "$stage" -type f -exec chmod a-x {} +
reproducible_zip "$stage" "$build/$name.zip"
echo "$build/$name.zip"
