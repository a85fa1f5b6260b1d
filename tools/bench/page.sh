#!/usr/bin/env bash
# The page's figures (tools/bench/page.py) in each engine's headless browser
# (Chromium, WebKit, Firefox), pinned to two cores, with the native
# program's beside them: the site of the web preset (build-web/site), whose
# configure installs Firefox's driver too, and the program of the bench
# preset.
#
# Usage: tools/bench/page.sh [pairs [ENGINE...]]   (default 9, every engine;
# ZORKAM_BENCH_CORES=2,3 pins to other cores, ZORKAM=path measures another
# native build)
set -euo pipefail
# shellcheck source=tools/bench/common.sh
source "$(dirname "$0")/common.sh"

pairs=${1:-9}
find_program_to_measure
(cd "$bench_root" && cmake --preset web >/dev/null && cmake --build --preset web >/dev/null)
ZORKAM_FIREFOX_DRIVER=$bench_root/build-web/tools/web/firefox/firefox_driver.mjs \
  taskset -c "${ZORKAM_BENCH_CORES:-0,1}" /usr/bin/python3 -B "$bench_root/tools/bench/page.py" \
  "$bench_root/build-web/site" "$zorkam" "$pairs" "${@:2}"
