#!/usr/bin/env bash
# Every architecture of cmake/debian-architectures.txt can be built and
# tested: it has a configure, a build, a test and a workflow preset of its
# name (CMakePresets.json), and its cross compiler is in
# tools/debian-packages.txt. Each is a copy of the row's name that a new
# row could miss; CI runs every row of the table itself.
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

rows=0
while read -r arch triple _; do
  rows=$((rows + 1))
  for kind in "${kinds[@]}"; do
    grep -qx "$arch" <<<"${listed[$kind]}" || fail "$arch has no $kind preset in CMakePresets.json"
  done
  grep -qx "g++-$triple" <<<"$packages" || fail "g++-$triple ($arch) is not in tools/debian-packages.txt"
done < <(architecture_rows)
[ "$rows" -gt 0 ] || fail "cmake/debian-architectures.txt has no rows"

if [ "$status" -eq 0 ]; then echo "ok: $rows architectures, each with its presets and compiler"; fi
exit "$status"
