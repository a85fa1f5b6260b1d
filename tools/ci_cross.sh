#!/usr/bin/env bash
# Builds the program and its unit, black-box and fault tests for each
# Debian architecture given (the rows of cmake/debian-architectures.txt:
# i386, s390x, armhf, arm64, each a preset of the same name) and runs them,
# natively or under qemu-user. First it builds GoogleTest for the target
# from Debian's sources and, for a target run under qemu, unpacks the
# target's C library for its iconv modules; the preset's workflow does the
# rest, the check of the program's machine type included.
#
# Usage: tools/ci_cross.sh ARCH...
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/parallel.sh
. tools/parallel.sh

for arch in "$@"; do
  qemu=$(awk -v arch="$arch" '$1 == arch { print $4 }' cmake/debian-architectures.txt)
  if [ -z "$qemu" ]; then
    echo "$0: $arch is no architecture of cmake/debian-architectures.txt" >&2
    exit 1
  fi
  build=$PWD/build-$arch
  if [ "$qemu" = - ]; then
    echo "== $arch, run natively"
  else
    echo "== $arch, run under $qemu"
    bash tools/unpack_target_libc.sh "$arch" "$build/target-libc"
  fi
  bash tools/build_googletest.sh "$build/googletest" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/debian-cross.cmake" -DZORKAM_DEBIAN_ARCH="$arch"
  cmake --workflow --preset "$arch"
done
