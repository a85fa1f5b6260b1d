#!/usr/bin/env bash
# Builds GoogleTest for Windows from Debian's sources (/usr/src/googletest,
# package googletest) with the project's mingw-w64 toolchain, installs it
# into build-windows-gtest/prefix, and checks that a test program built
# with it runs under wine through ctest. The windows preset finds it there
# through GTest_DIR (CMAKE_PREFIX_PATH does not do: the toolchain searches
# only its sysroot). The check is a project of its own, configured here.
#
# Usage: tools/windows/gtest.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tools/parallel.sh
. tools/parallel.sh

folder=$PWD/build-windows-gtest
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake

if [ -z "${ZORKAM_WINE_READY:-}" ]; then
  # shellcheck source=tools/windows/wine_env.sh
  . tools/windows/wine_env.sh
  trap wine_env_teardown EXIT
fi

bash tools/build_googletest.sh "$folder/prefix" -DCMAKE_TOOLCHAIN_FILE="$toolchain"

cmake -S tests/windows/gtest_check -B "$folder/check" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DGTest_DIR="$folder/prefix/lib/cmake/GTest" >/dev/null
cmake --build "$folder/check"
ctest --test-dir "$folder/check" --output-on-failure --no-tests=error
echo "GoogleTest for Windows: $folder/prefix"
