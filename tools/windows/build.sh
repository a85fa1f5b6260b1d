#!/usr/bin/env bash
# Builds zorkam.exe for 64-bit Windows with mingw-w64, statically linked:
# it needs only KERNEL32.dll and msvcrt.dll, which every Windows has.
#
# Usage: tools/windows/build.sh [BUILD_FOLDER]   (default: build-windows)
# Prints the path of the program.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=$(realpath -m "${1:-build-windows}")
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" --target zorkam --parallel "$(nproc 2>/dev/null || echo 2)" >&2
imports=$(x86_64-w64-mingw32-objdump -p "$build/zorkam.exe" | sed -n 's/^\tDLL Name: //p' | sort | xargs)
if [ "$imports" != "KERNEL32.dll msvcrt.dll" ]; then
  echo "build.sh: zorkam.exe needs DLLs beyond Windows' own: $imports" >&2
  exit 1
fi
echo "$build/zorkam.exe"
