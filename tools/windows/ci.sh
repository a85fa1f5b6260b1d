#!/usr/bin/env bash
# The Windows build, tested from Linux under wine, with one wine server up
# for the whole run: GoogleTest for Windows checked through ctest, the unit
# tests built for Windows and run by ctest, zorkam.exe cross-built, its
# black-box tests (pipes against the Linux program's bytes,
# failing output, a console in a tmux pane) and the zip for Windows users.
#
# Usage: tools/windows/ci.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

# shellcheck source=tools/windows/wine_env.sh
. tools/windows/wine_env.sh
trap wine_env_teardown EXIT

echo "== GoogleTest for Windows, run under wine by ctest"
bash tools/windows/gtest.sh build-windows-gtest

echo "== clang-tidy on the Windows binding"
bash tools/windows/tidy.sh

echo "== the unit tests for Windows, run under wine by ctest"
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DGTest_DIR="$PWD/build-windows-gtest/prefix/lib/cmake/GTest" >/dev/null
cmake --build build-windows --parallel "$(nproc 2>/dev/null || echo 2)"
ctest --test-dir build-windows --output-on-failure --no-tests=error \
  --parallel "$(nproc 2>/dev/null || echo 2)"

echo "== zorkam.exe"
program=$(bash tools/windows/build.sh build-windows)

echo "== the Linux program, whose output the Windows program's is held to"
cmake -S . -B build-windows-reference -DZORKAM_BUILD_TESTS=OFF >/dev/null
cmake --build build-windows-reference --target zorkam --parallel "$(nproc 2>/dev/null || echo 2)"
reference=build-windows-reference/zorkam

for check in pipe_dialogue console_dialogue; do
  echo "== tests/windows/$check.sh"
  bash "tests/windows/$check.sh" "$program" "$reference"
done
echo "== tests/windows/failing_output.sh"
bash tests/windows/failing_output.sh "$program"

echo "== zip for Windows"
bash tools/windows/zip.sh build-windows
