#!/usr/bin/env bash
# A cross compiler or qemu program that is missing stops tools/ci_cross.sh
# and tools/release.sh, before they build anything for any architecture,
# and the configuration of a cross preset (cmake/debian-cross.cmake), each
# with the package to install rather than a compiler's error. Every tool
# they look for is a stand-in in a folder of their own on PATH, and each
# case takes one away. The scripts run from a copy that has none of the
# scripts ci_cross.sh would call next, on a PATH without the git that
# release.sh would call next: one that went on would fail with another
# message.
#
# Usage: cross_missing_tools.sh CMAKE SOURCE_FOLDER
set -euo pipefail
cmake=$(command -v "$1")
source=$2
# shellcheck source=tests/support/scratch.sh
. "$(dirname "$0")/support/scratch.sh"
scratch=$work
mkdir -p "$scratch/bin" "$scratch/checkout/tools" "$scratch/checkout/cmake"
cp "$source"/tools/{ci_cross,cross_tools,parallel,release}.sh "$scratch/checkout/tools/"
cp "$source/cmake/debian-architectures.txt" "$scratch/checkout/cmake/"
for tool in awk bash dirname nproc sed; do ln -s "$(command -v "$tool")" "$scratch/bin/$tool"; done
# release.sh is made on amd64 only.
printf '#!/bin/sh\necho amd64\n' >"$scratch/bin/dpkg"
# shellcheck source=tools/cross_tools.sh
. "$source/tools/cross_tools.sh"
while read -r _ triple _ qemu; do
  for tool in "$triple-g++" "$qemu"; do
    if [ "$tool" != - ]; then printf '#!/bin/sh\nexit 1\n' >"$scratch/bin/$tool"; fi
  done
done < <(architecture_rows)
chmod +x "$scratch"/bin/*
status=0

# expect_stop WHAT EXPECTED COMMAND...: COMMAND fails and its output holds
# EXPECTED, read with every run of blanks and line ends as one blank (CMake
# wraps its messages).
expect_stop() {
  local what=$1 expected=$2 code=0
  shift 2
  "$@" >"$scratch/out" 2>&1 </dev/null || code=$?
  if [ "$code" -eq 0 ]; then
    echo "FAIL: $what: succeeded" >&2
    status=1
  elif ! tr -s ' \n' '  ' <"$scratch/out" | grep -qF -- "$expected"; then
    echo "FAIL: $what: no \"$expected\" in:" >&2
    head -c 2000 "$scratch/out" >&2
    status=1
  fi
}

ci_cross() { PATH=$scratch/bin /bin/bash "$scratch/checkout/tools/ci_cross.sh" "$@"; }
release() { PATH=$scratch/bin /bin/bash "$scratch/checkout/tools/release.sh"; }
# Configures the project for ARCH (the second argument) with stand-ins
# for its tools; the checks come before CMake looks at a compiler.
configure() {
  rm -rf "$scratch/build"
  PATH=$scratch/bin "$cmake" -S "$source" -B "$scratch/build" \
    -DCMAKE_TOOLCHAIN_FILE="$source/cmake/debian-cross.cmake" -DZORKAM_DEBIAN_ARCH="$1"
}

# tool away | what runs | what it must write
cases=(
  "mipsel-linux-gnu-g++|ci_cross i386 s390x mipsel|tools/ci_cross.sh: g++-mipsel-linux-gnu is missing: apt-get install g++-mipsel-linux-gnu"
  "qemu-ppc64le|ci_cross ppc64el armel|tools/ci_cross.sh: qemu-ppc64le is missing: apt-get install qemu-user"
  "arm-linux-gnueabi-g++|release|tools/release.sh: g++-arm-linux-gnueabi is missing: apt-get install g++-arm-linux-gnueabi"
  "qemu-mips64el|release|tools/release.sh: qemu-mips64el is missing: apt-get install qemu-user"
  "mips64el-linux-gnuabi64-g++|configure mips64el|mips64el-linux-gnuabi64-g++ is missing: apt-get install g++-mips64el-linux-gnuabi64"
  "qemu-mipsel|configure mipsel|qemu-mipsel is missing: apt-get install qemu-user"
)
for row in "${cases[@]}"; do
  IFS='|' read -r tool run expected <<<"$row"
  read -r -a command <<<"$run"
  mv "$scratch/bin/$tool" "$scratch/away"
  expect_stop "$run without $tool" "$expected" "${command[@]}"
  mv "$scratch/away" "$scratch/bin/$tool"
done

# Nothing missing, each gets past its checks: ci_cross.sh to the first
# script it calls, which is not in the copy; release.sh to git.
expect_stop "ci_cross with every tool" \
  "checkout/tools/unpack_target_libc.sh: No such file or directory" ci_cross s390x
expect_stop "release with every tool" "git: command not found" release
# An architecture that is no row of the table stops it too, there.
no_row="tools/ci_cross.sh: sparc64 is no architecture of cmake/debian-architectures.txt"
expect_stop "ci_cross of sparc64" "$no_row" ci_cross i386 sparc64
if [ "$(wc -l <"$scratch/out")" != 1 ]; then
  echo "FAIL: ci_cross of sparc64 went on after \"$no_row\":" >&2
  head -c 2000 "$scratch/out" >&2
  status=1
fi

if [ "$status" -eq 0 ]; then echo "ok: each missing tool stops the step with its package"; fi
exit "$status"
