#!/usr/bin/env bash
# Builds zorkam.exe for 64-bit Windows with mingw-w64, statically linked:
# it needs only KERNEL32.dll and msvcrt.dll, which every Windows has.
#
# Usage: tools/windows/build.sh   (the windows preset, in build-windows)
# Prints the path of the program.
set -euo pipefail
cd "$(dirname "$0")/../.."

# The link stamps the exe with the time of the last commit.
# shellcheck source=tools/release_stamp.sh
. tools/release_stamp.sh

build=$PWD/build-windows
cmake --preset windows >/dev/null
cmake --build --preset windows --target zorkam >&2
imports=$(x86_64-w64-mingw32-objdump -p "$build/zorkam.exe" | sed -n 's/^\tDLL Name: //p' | sort | xargs)
if [ "$imports" != "KERNEL32.dll msvcrt.dll" ]; then
  echo "build.sh: zorkam.exe needs DLLs beyond Windows' own: $imports" >&2
  exit 1
fi
echo "$build/zorkam.exe"
