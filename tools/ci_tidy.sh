#!/usr/bin/env bash
# Runs clang-tidy with the checks in .clang-tidy over the program's
# sources (not its tests), with the compile commands of a build configured
# for it; any finding fails the run.
#
# Usage: tools/ci_tidy.sh [build folder]    (default: build-tidy)

set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-tidy}
tidy=${CLANG_TIDY:-clang-tidy}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DZORKAM_BUILD_TESTS=OFF >/dev/null

cd "$root"
# The Windows binding builds only for Windows: tools/windows/tidy.sh checks it.
mapfile -t sources < <(find src -name '*.cc' ! -name '*_test.cc' ! -name windows_console.cc | sort)
if [ "${#sources[@]}" -eq 0 ]; then
  echo "no sources found under $root/src" >&2
  exit 1
fi
echo "clang-tidy on ${#sources[@]} files"
# --quiet drops the count of suppressed warnings; findings still print.
if printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc 2>/dev/null || echo 2)" -n 1 "$tidy" -p "$build" --quiet --warnings-as-errors='*'; then
  echo "clang-tidy: no findings"
else
  echo "clang-tidy: findings above" >&2
  exit 1
fi
