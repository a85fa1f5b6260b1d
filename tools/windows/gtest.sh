#!/usr/bin/env bash
# Builds GoogleTest for Windows from Debian's sources (/usr/src/googletest,
# package googletest) with the project's mingw-w64 toolchain, installs it
# into build-windows/googletest, where every preset's build keeps the
# GoogleTest built for its target, and checks that a test program built
# with it runs under wine through ctest. The windows preset finds it there
# through GTest_DIR (CMAKE_PREFIX_PATH does not do: the toolchain searches
# only its sysroot). The check is a project of its own, configured here.
#
# Usage: tools/windows/gtest.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tools/parallel.sh
. tools/parallel.sh

prefix=$PWD/build-windows/googletest
check=$PWD/build-windows/googletest-check
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake

if [ -z "${ZORKAM_WINE_READY:-}" ]; then
  # shellcheck source=tools/windows/wine_env.sh
  . tools/windows/wine_env.sh
  trap wine_env_teardown EXIT
fi

bash tools/build_googletest.sh "$prefix" -DCMAKE_TOOLCHAIN_FILE="$toolchain"

cmake -S tests/windows/gtest_check -B "$check" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DGTest_DIR="$prefix/lib/cmake/GTest" >/dev/null
cmake --build "$check"
ctest --test-dir "$check" --output-on-failure --no-tests=error
echo "GoogleTest for Windows: $prefix"
