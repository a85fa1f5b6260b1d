#!/usr/bin/env bash
# Builds GoogleTest from Debian's sources (/usr/src/googletest, package
# googletest) into PREFIX, with the extra cmake options given: for builds
# whose target the packaged libgtest-dev does not serve: the other Debian
# architectures (tools/ci_cross.sh) and Windows (tools/windows/gtest.sh).
# A build already in PREFIX is kept. GoogleTest is a project of its own,
# so it is configured here rather than by a preset.
#
# Usage: tools/build_googletest.sh PREFIX [cmake option...]
set -euo pipefail
# shellcheck source=tools/parallel.sh
. "$(dirname "$0")/parallel.sh"

prefix=$1
shift
if [ -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then exit 0; fi
source=/usr/src/googletest
[ -f "$source/CMakeLists.txt" ] || { echo "$0: no $source (apt-get install googletest)" >&2; exit 1; }
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
# Without optimisation (build type None): it only drives the tests, and -O2
# takes about twice as long to build (bench/README.md, The checks' times).
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=None -DBUILD_GMOCK=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
cmake --build "$build" >/dev/null
cmake --install "$build" >/dev/null
