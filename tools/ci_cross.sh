#!/usr/bin/env bash
# Builds the program and its unit, black-box and fault tests for each
# Debian architecture given (s390x, armhf, arm64: the presets of the same
# names, with Debian's cross compilers), with GoogleTest built for it from
# Debian's sources and the target's iconv modules unpacked beside, and runs
# them under qemu-user. valgrind cannot follow a program into qemu: the
# memory check shows as skipped.
#
# Usage: tools/ci_cross.sh ARCH...
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/parallel.sh
. tools/parallel.sh

for arch in "$@"; do
  echo "== $arch under qemu"
  triple=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)
  build=build-$arch
  bash tools/build_googletest.sh "$PWD/$build/googletest" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/$triple.cmake"
  bash tools/unpack_target_libc.sh "$arch" "$PWD/$build/target-libc"
  cmake --preset "$arch" >/dev/null
  cmake --build --preset "$arch"
  # A build by the host's compiler would pass every test as well.
  machine=$(readelf -h "$build/zorkam" | sed -n 's/^ *Machine: *//p')
  echo "$build/zorkam: $machine"
  case $arch:$machine in
  s390x:*S/390* | armhf:ARM | arm64:AArch64) ;;
  *) echo "$0: $build/zorkam is not a program for $arch" >&2; exit 1 ;;
  esac
  ctest --preset "$arch"
done
