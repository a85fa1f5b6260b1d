#!/usr/bin/env bash
# Builds GoogleTest for Windows from Debian's sources (/usr/src/googletest,
# package googletest) with the project's mingw-w64 toolchain, installs it
# into FOLDER/prefix, and checks that a test program built with it runs
# under wine through ctest. A build for Windows then finds it with
#
#   -DGTest_DIR=FOLDER/prefix/lib/cmake/GTest
#
# (CMAKE_PREFIX_PATH does not do: the toolchain searches only its sysroot).
#
# Usage: tools/windows/gtest.sh [FOLDER]   (default: build-windows-gtest)
set -euo pipefail
cd "$(dirname "$0")/../.."

folder=$(realpath -m "${1:-build-windows-gtest}")
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc 2>/dev/null || echo 2)

if [ -z "${ZORKAM_WINE_READY:-}" ]; then
  # shellcheck source=tools/windows/wine_env.sh
  . tools/windows/wine_env.sh
  trap wine_env_teardown EXIT
fi

bash tools/build_googletest.sh "$folder/prefix" -DCMAKE_TOOLCHAIN_FILE="$toolchain"

cmake -S tests/windows/gtest_check -B "$folder/check" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DGTest_DIR="$folder/prefix/lib/cmake/GTest" >/dev/null
cmake --build "$folder/check" --parallel "$jobs"
ctest --test-dir "$folder/check" --output-on-failure --no-tests=error
echo "GoogleTest for Windows: $folder/prefix"
