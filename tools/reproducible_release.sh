#!/usr/bin/env bash
# Builds the release (tools/release.sh) twice from the last commit, in two
# fresh worktrees of it (the second in a folder whose name has a blank), a
# second or more apart, under other umasks and time zones; checks that both
# give the same exe and the same release files, byte for byte; that a tree
# with an uncommitted change makes no release; then checks what the first
# one's files hold (tools/check_release.sh). Uncommitted changes of this
# checkout are in neither.
#
# Usage: tools/reproducible_release.sh
set -euo pipefail
cd "$(dirname "$0")/.."

commit=$(git rev-parse HEAD)
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "reproducible_release: uncommitted changes are not in the release; it is built from $commit"
scratch=$PWD/build-reproducible
copies=("$scratch/first" "$scratch/second copy")
# The worktrees go with their folder, also those that a run which was
# killed left behind.
remove_copies() {
  rm -rf "$scratch"
  git worktree prune
}
trap remove_copies EXIT
remove_copies
mkdir -p "$scratch"

# share_target_libc FROM TO: the targets' C libraries that the checkout FROM
# has unpacked (tools/unpack_target_libc.sh), linked into the checkout TO,
# which would download and unpack them again: apt alone takes seconds of a
# processor for each.
share_target_libc() {
  local root
  for root in "$1"/build-*/target-libc; do
    [ -d "$root" ] || continue
    mkdir -p "$2/$(basename "$(dirname "$root")")"
    cp -al "$root" "$2/$(basename "$(dirname "$root")")/"
  done
}

# build_in FOLDER UMASK TZ: the release, in the worktree FOLDER.
build_in() {
  if ! (cd "$1" && umask "$2" && TZ=$3 bash tools/release.sh) >"$1.log" 2>&1; then
    cat "$1.log" >&2
    return 1
  fi
  grep '^release: ' "$1.log"
}

git worktree add -q --detach "${copies[0]}" "$commit"
git worktree add -q --detach "${copies[1]}" "$commit"
share_target_libc . "${copies[0]}"
build_in "${copies[0]}" 022 UTC
sleep 1
share_target_libc "${copies[0]}" "${copies[1]}"
build_in "${copies[1]}" 077 Asia/Tokyo

status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}
same_in_both() {
  if cmp "${copies[0]}/$1" "${copies[1]}/$1"; then
    echo "ok: $(basename "$1"): the same bytes from both builds"
  else
    fail "$(basename "$1"): the two builds differ"
  fi
}
same_in_both build-release-work/zips/build-windows/zorkam.exe
while IFS= read -r file; do
  same_in_both "build-release/$file"
done < <(cd "${copies[0]}/build-release" && find . -type f -printf '%P\n' | LC_ALL=C sort)
if [ "$(cd "${copies[0]}/build-release" && ls)" != "$(cd "${copies[1]}/build-release" && ls)" ]; then
  fail "the two builds made other files"
fi

# A release is of a commit: a change to a tracked file stops it, before it
# builds or removes anything.
echo "a change" >>"${copies[1]}/README.md"
if (cd "${copies[1]}" && bash tools/release.sh) >"$scratch/uncommitted.log" 2>&1; then
  fail "release.sh made a release of a tree with an uncommitted change"
elif ! grep -q '^ M README.md$' "$scratch/uncommitted.log" ||
  ! grep -q 'uncommitted changes (above): a release is of a commit' "$scratch/uncommitted.log" ||
  [ ! -f "${copies[1]}/build-release/SHA256SUMS" ]; then
  cat "$scratch/uncommitted.log" >&2
  fail "release.sh, on an uncommitted change: not the message above alone"
else
  echo "ok: an uncommitted change stops release.sh, which names it and keeps the last release"
fi

bash "${copies[0]}/tools/check_release.sh" || status=1
exit "$status"
