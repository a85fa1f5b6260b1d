#!/usr/bin/env bash
# Every architecture of cmake/debian-architectures.txt is built and tested:
# it has a configure, a build, a test and a workflow preset of its name
# (CMakePresets.json), its cross compiler is in tools/debian-packages.txt,
# and CI runs it (.ci/run's qemu_architectures, or natively where the row
# names no qemu program). Each is a copy of the row's name that a new row
# could miss.
#
# Usage: cross_architectures.sh CMAKE SOURCE_FOLDER
set -euo pipefail
cmake=$1
source=$2
cd "$source"
# shellcheck source=tools/cross_tools.sh
. tools/cross_tools.sh
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

presets() { "$cmake" --list-presets="$1" | sed -n 's/^ *"\([^"]*\)".*/\1/p'; }
kinds=(configure build test workflow)
declare -A listed
for kind in "${kinds[@]}"; do listed[$kind]=$(presets "$kind"); done
packages=$(sed 's/#.*//' tools/debian-packages.txt | awk 'NF { print $1 }')
ci_line=$(sed -n 's/^qemu_architectures=(\(.*\))$/\1/p' .ci/run)
[ -n "$ci_line" ] || fail ".ci/run has no line qemu_architectures=(...)"
read -r -a ci_qemu <<<"$ci_line"

rows=0
while read -r arch triple _ qemu; do
  rows=$((rows + 1))
  for kind in "${kinds[@]}"; do
    grep -qx "$arch" <<<"${listed[$kind]}" || fail "$arch has no $kind preset in CMakePresets.json"
  done
  grep -qx "g++-$triple" <<<"$packages" || fail "g++-$triple ($arch) is not in tools/debian-packages.txt"
  in_ci=no
  for name in "${ci_qemu[@]}"; do
    if [ "$name" = "$arch" ]; then in_ci=yes; fi
  done
  if [ "$qemu" != - ] && [ "$in_ci" = no ]; then
    fail "$arch, run under $qemu, is not in .ci/run's qemu_architectures"
  fi
  if [ "$qemu" = - ] && ! grep -q "tools/ci_cross.sh $arch " .ci/run; then
    fail "$arch, run natively, is not on .ci/run's tools/ci_cross.sh line"
  fi
done < <(architecture_rows)
[ "$rows" -gt 0 ] || fail "cmake/debian-architectures.txt has no rows"

if [ "$status" -eq 0 ]; then echo "ok: $rows architectures, each with its presets, compiler and CI run"; fi
exit "$status"
