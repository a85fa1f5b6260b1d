#!/usr/bin/env bash
# The page's step of CI: builds the site with the web preset and runs its
# tests in Chromium, WebKit and Firefox (cmake --workflow --preset web,
# whose configure fetches the terminal library and Firefox's driver with
# npm ci), and makes the site's zip. That the zip, and so the site, is the same from two builds is
# checked with the other release files (tools/release.sh, by
# tools/reproducible_release.sh).
#
# Usage: tools/web/ci.sh   (npm comes from tools/install_packages.sh where
# the machine has none)
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tools/parallel.sh
. tools/parallel.sh

cmake --workflow --preset web
zip=$(bash tools/web/zip.sh)
unzip -l "$zip"
