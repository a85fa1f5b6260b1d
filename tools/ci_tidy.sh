#!/usr/bin/env bash
# Runs clang-tidy with the checks in .clang-tidy over the program's
# sources (not its tests), with the compile commands of a build configured
# for it; any finding fails the run.
#
# Usage: tools/ci_tidy.sh    (the tidy preset, in build-tidy)

set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/parallel.sh
. tools/parallel.sh
tidy=${CLANG_TIDY:-clang-tidy}

cmake --preset tidy >/dev/null
# The Windows binding builds only for Windows: tools/windows/tidy.sh checks it.
# The web binding builds only with emscripten, whose headers clang-tidy lacks.
mapfile -t sources < <(find src -name '*.cc' ! -name '*_test.cc' ! -name standard_console_windows.cc \
  ! -name standard_console_web.cc | sort)
if [ "${#sources[@]}" -eq 0 ]; then
  echo "no sources found under src" >&2
  exit 1
fi
echo "clang-tidy on ${#sources[@]} files"
# --quiet drops the count of suppressed warnings; findings still print.
# clang-tidy counts the warnings it was told to ignore ("N warnings
# generated.") on standard error; that line is no finding and is dropped.
if printf '%s\n' "${sources[@]}" |
  xargs -P "$CMAKE_BUILD_PARALLEL_LEVEL" -n 1 "$tidy" -p build-tidy --quiet --warnings-as-errors='*' \
    2> >(grep -v -E '^[0-9]+ warnings? generated\.$' >&2); then
  echo "clang-tidy: no findings"
else
  echo "clang-tidy: findings above" >&2
  exit 1
fi
