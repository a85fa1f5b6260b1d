#!/usr/bin/env bash
# The page's step of CI: builds the site with the web preset and runs its
# tests in headless Chromium (cmake --workflow --preset web, whose
# configure fetches the terminal library with npm ci), makes the site's zip,
# and builds both twice from fresh copies of the last commit to compare the
# bytes.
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
bash tools/web/zip.sh
bash tools/web/reproducible_site.sh
