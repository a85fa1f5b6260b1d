#!/usr/bin/env bash
# Builds the program and its unit and black-box tests for 32-bit x86 (-m32,
# as Debian builds for i386; needs g++-multilib), with GoogleTest built for
# it from Debian's sources, and runs them. The memory check under valgrind
# stays with the 64-bit builds: a 32-bit valgrind here would need the i386
# C library's debugging symbols.
#
# Usage: tools/ci_32bit.sh [build folder]    (default: build-32)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-32}
jobs=$(nproc 2>/dev/null || echo 2)

bash "$root/tools/build_googletest.sh" "$build/googletest" -DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32
cmake -S "$root" -B "$build" -DCMAKE_CXX_FLAGS=-m32 -DCMAKE_EXE_LINKER_FLAGS=-m32 \
  -DGTest_DIR="$build/googletest/lib/cmake/GTest" -DZORKAM_MEMORY_CHECK=OFF
cmake --build "$build" --parallel "$jobs"
file "$build/zorkam" | grep -q 'ELF 32-bit' || { echo "$0: $build/zorkam is not 32-bit" >&2; exit 1; }
ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$jobs"
