#!/usr/bin/env bash
# Builds the release files twice from the last commit (tools/release.sh:
# the zips for Windows and of the page's site, and SHA256SUMS), in two
# fresh copies of it (the second in a folder whose name has a blank), a
# second or more apart, under other umasks and time zones, and checks that
# both builds give the same exe and the same release files, byte for byte,
# and that SHA256SUMS gives the sum of every zip beside it.
#
# Usage: tools/reproducible_release.sh
set -euo pipefail
cd "$(dirname "$0")/.."

epoch=$(git log -1 --format=%ct)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
copies=("$scratch/first" "$scratch/second copy")

# build_in FOLDER UMASK TZ: a copy of the commit in FOLDER, and its release.
build_in() {
  mkdir -p "$1"
  git archive HEAD | tar -x -C "$1"
  if ! (cd "$1" && umask "$2" && TZ=$3 SOURCE_DATE_EPOCH=$epoch bash tools/release.sh) \
    >"$1.log" 2>&1; then
    cat "$1.log" >&2
    return 1
  fi
}

build_in "${copies[0]}" 022 UTC
sleep 1
build_in "${copies[1]}" 077 Asia/Tokyo

status=0
same_in_both() {
  if cmp "${copies[0]}/$1" "${copies[1]}/$1"; then
    echo "ok: $(basename "$1"): the same bytes from both builds"
  else
    echo "FAIL: $(basename "$1"): the two builds differ" >&2
    status=1
  fi
}
same_in_both build-windows/zorkam.exe
release=${copies[0]}/build-release
while IFS= read -r file; do
  same_in_both "build-release/$file"
done < <(cd "$release" && find . -type f -printf '%P\n' | LC_ALL=C sort)

zips=$(cd "$release" && find . -maxdepth 1 -name '*.zip' -printf '%P\n' | LC_ALL=C sort)
if [ -z "$zips" ] || [ "$(awk '{ print $2 }' "$release/SHA256SUMS")" != "$zips" ]; then
  echo "FAIL: SHA256SUMS: names $(awk '{ print $2 }' "$release/SHA256SUMS" | xargs), not the zips $(echo "$zips" | xargs)" >&2
  status=1
elif (cd "$release" && sha256sum --quiet -c SHA256SUMS); then
  echo "ok: SHA256SUMS: the sum of each zip: $(echo "$zips" | xargs)"
else
  echo "FAIL: SHA256SUMS: a sum that is not its zip's" >&2
  status=1
fi
exit "$status"
