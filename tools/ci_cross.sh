#!/usr/bin/env bash
# Builds the program and its unit, black-box and fault tests for each
# Debian architecture given (the rows of cmake/debian-architectures.txt,
# each a preset of the same name) and runs them, natively or under
# qemu-user. First it checks that every cross compiler and qemu program
# is there, naming the package of one that is missing; then it unpacks,
# for the targets run under qemu, the target's C library for its iconv
# modules (all in one download). For each architecture it builds
# GoogleTest for the target from Debian's sources, then configures and
# builds the preset, and runs its tests (the check of the program's
# machine type included).
#
# The tests of one architecture run while the next one builds: much of a
# test run waits (on a child that must still be waiting, on a clock, on
# the slowest test at its end), and the build takes up that time. Each
# test run's output is shown whole once it has ended (and stays in
# build-ARCH/tests.log).
#
# Usage: tools/ci_cross.sh ARCH...
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/parallel.sh
. tools/parallel.sh

# shellcheck source=tools/cross_tools.sh
. tools/cross_tools.sh

step() { echo "== $* (at ${SECONDS} s)"; }

require_cross_tools "$@"
if [ ! -f /usr/src/googletest/CMakeLists.txt ]; then
  echo "$0: GoogleTest's source is missing: apt-get install googletest" >&2
  exit 1
fi
mapfile -t under_qemu < <(architecture_rows "$@" | awk '$4 != "-" { print $1 }')
if [ ${#under_qemu[@]} -gt 0 ]; then
  step "the targets' C libraries"
  unpack_target_libcs "${under_qemu[@]}"
fi

# The test run in the background: its architecture and process.
testing=""
tests=""
trap 'if [ -n "$tests" ]; then kill -- -"$tests" 2>/dev/null || true; fi' EXIT
# Waits for the test run in the background, shows its output and stops on
# its failure.
finish_tests() {
  [ -n "$testing" ] || return 0
  local status=0
  wait "$tests" || status=$?
  step "$testing: the tests (their output follows)"
  cat "build-$testing/tests.log"
  tests=""
  if [ "$status" -ne 0 ]; then
    echo "tools/ci_cross.sh: the tests of $testing failed with status $status" >&2
    exit "$status"
  fi
  step "$testing: the tests passed"
  testing=""
}

for arch in "$@"; do
  build=$PWD/build-$arch
  step "$arch: GoogleTest"
  bash tools/build_googletest.sh "$build/googletest" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/debian-cross.cmake" -DZORKAM_DEBIAN_ARCH="$arch"
  step "$arch: configure and build"
  cmake --preset "$arch" >/dev/null
  cmake --build --preset "$arch"
  step "$arch: built"
  finish_tests
  step "$arch: the tests start"
  # In a session of its own, so that a failure elsewhere stops it whole.
  setsid --wait ctest --preset "$arch" >"$build/tests.log" 2>&1 </dev/null &
  tests=$!
  testing=$arch
done
finish_tests
step "done"
