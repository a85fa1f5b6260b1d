#!/usr/bin/env bash
# Builds the program and its unit, black-box and fault tests for each
# Debian architecture given (the rows of cmake/debian-architectures.txt,
# each a preset of the same name) and runs them, natively or under
# qemu-user. First it checks that every cross compiler and qemu program
# is there, naming the package of one that is missing; then it unpacks,
# for the targets run under qemu, the target's C library for its iconv
# modules (all in one download), and for each architecture builds
# GoogleTest for the target from Debian's sources; the preset's workflow
# does the rest, the check of the program's machine type included.
#
# Usage: tools/ci_cross.sh ARCH...
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/parallel.sh
. tools/parallel.sh

step() { echo "== $* (at ${SECONDS} s)"; }
missing() {
  echo "tools/ci_cross.sh: $1 is missing: apt-get install $2" >&2
  exit 1
}

libc_roots=()
for arch in "$@"; do
  row=$(awk -v arch="$arch" '$1 == arch { print $2, $4 }' cmake/debian-architectures.txt)
  if [ -z "$row" ]; then
    echo "tools/ci_cross.sh: $arch is no architecture of cmake/debian-architectures.txt" >&2
    exit 1
  fi
  read -r triple qemu <<<"$row"
  command -v "$triple-g++" >/dev/null || missing "g++-$triple" "g++-$triple"
  if [ "$qemu" != - ]; then
    command -v "$qemu" >/dev/null || missing "$qemu" qemu-user
    libc_roots+=("$arch" "$PWD/build-$arch/target-libc")
  fi
done
[ -f /usr/src/googletest/CMakeLists.txt ] || missing "GoogleTest's source" googletest

if [ ${#libc_roots[@]} -gt 0 ]; then
  step "the targets' C libraries"
  bash tools/unpack_target_libc.sh "${libc_roots[@]}"
fi
for arch in "$@"; do
  build=$PWD/build-$arch
  step "$arch: GoogleTest"
  bash tools/build_googletest.sh "$build/googletest" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/debian-cross.cmake" -DZORKAM_DEBIAN_ARCH="$arch"
  step "$arch: the preset's workflow"
  cmake --workflow --preset "$arch"
done
step "done"
