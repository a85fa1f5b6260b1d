#!/usr/bin/env bash
# The page's step of CI: builds the site with the web preset and runs its
# tests in headless Chromium (cmake --workflow --preset web, whose
# configure fetches the terminal library with npm ci), and makes the site's
# zip. That the zip, and so the site, is the same from two builds is
# checked with the other release files (tools/release.sh, by
# tools/windows/reproducible_zip.sh in the Windows step).
#
# Usage: tools/web/ci.sh   (as root on a machine without npm, to install it)
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tools/parallel.sh
. tools/parallel.sh

# npm is not in tools/debian-packages.txt: Debian's npm package refuses a
# Node.js from elsewhere, which comes with its own npm.
if ! command -v npm >/dev/null; then
  apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends npm
fi

cmake --workflow --preset web
zip=$(bash tools/web/zip.sh)
unzip -l "$zip"
