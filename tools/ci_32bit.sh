#!/usr/bin/env bash
# Builds the program and its unit, black-box and fault tests for 32-bit x86
# Linux (the x86-32 preset: Debian's i686-linux-gnu cross compiler, as
# Debian builds for i386), with GoogleTest built for it from Debian's
# sources, and runs them. The memory check under valgrind stays with the
# 64-bit builds: a 32-bit valgrind here would need the i386 C library's
# debugging symbols.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/parallel.sh
. tools/parallel.sh

bash tools/build_googletest.sh "$PWD/build-x86-32/googletest" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/i686-linux-gnu.cmake"
cmake --preset x86-32 >/dev/null
cmake --build --preset x86-32
file build-x86-32/zorkam | grep -q 'ELF 32-bit' ||
  { echo "$0: build-x86-32/zorkam is not 32-bit" >&2; exit 1; }
ctest --preset x86-32
