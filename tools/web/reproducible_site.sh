#!/usr/bin/env bash
# Builds the page's site and its zip twice from the last commit, in two
# fresh copies of it (the second in a folder whose name has a blank), a
# second or more apart, under other umasks and time zones, and checks that
# both builds give the same files and the same zip, byte for byte.
#
# Usage: tools/web/reproducible_site.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

epoch=$(git log -1 --format=%ct)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
copies=("$scratch/first" "$scratch/second copy")

# build_in FOLDER UMASK TZ: a copy of the commit in FOLDER, its site and zip.
build_in() {
  mkdir -p "$1"
  git archive HEAD | tar -x -C "$1"
  if ! (cd "$1" && umask "$2" && TZ=$3 SOURCE_DATE_EPOCH=$epoch bash tools/web/zip.sh) \
    >"$1.log" 2>&1; then
    cat "$1.log" >&2
    return 1
  fi
}

build_in "${copies[0]}" 022 UTC
sleep 1
build_in "${copies[1]}" 077 Asia/Tokyo

status=0
if diff -r "${copies[0]}/build-web/site" "${copies[1]}/build-web/site"; then
  echo "ok: site: the same files from both builds"
else
  echo "FAIL: site: the two builds differ" >&2
  status=1
fi
first=("${copies[0]}"/build-web/zorkam-*-web.zip)
if cmp "${first[0]}" "${copies[1]}/build-web/$(basename "${first[0]}")"; then
  echo "ok: $(basename "${first[0]}"): the same bytes from both builds"
else
  echo "FAIL: $(basename "${first[0]}"): the two builds differ" >&2
  status=1
fi
exit "$status"
