#!/usr/bin/env bash
# Makes the files of a release in build-release/, all from a copy of the
# commit being released:
#   zorkam_VERSION_ARCH.deb            the Debian package, for amd64 and each
#                                      architecture of cmake/debian-architectures.txt
#   zorkam-VERSION-windows-x86_64.zip  the zip for Windows users (tools/windows/zip.sh)
#   zorkam-VERSION-web.zip             the page's site (tools/web/zip.sh)
#   zorkam-VERSION.tar.gz              the source: the committed tree, under zorkam-VERSION/
#   SHA256SUMS                         "SUM  NAME" for every file above, in the order of
#                                      the names, which `sha256sum -c SHA256SUMS` checks
# The same commit gives the same files, byte for byte, wherever and whenever
# it is built (tools/release_stamp.sh; tools/reproducible_release.sh builds
# them twice and compares); tools/check_release.sh checks what they hold.
#
# A release is of a commit: with uncommitted changes to the tracked files
# it stops, unless --trial asks for a trial of the tree as it is, whose
# names then carry VERSION-trial. Untracked files never enter a release.
#
# The packages are cross-built with dpkg-buildpackage, in parallel, each
# from its own copy. dpkg takes their times from debian/changelog's date;
# each one's dependency on libc6 comes from its architecture's own libc6,
# unpacked by tools/unpack_target_libc.sh into build-ARCH/target-libc (all
# in one download), as the tests under qemu use it (debian/rules,
# ZORKAM_TARGET_LIBC). A missing cross compiler or qemu program stops it
# first, with the package to install (tools/cross_tools.sh). Needs the
# packages of tools/debian-packages.txt and apt lists for every
# architecture (tools/install_packages.sh ARCH...).
#
# Usage: tools/release.sh [--trial]   (prints the folder)
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD

fail() {
  echo "release: $*" >&2
  exit 1
}
step() { echo "release: $* (at $SECONDS s)" >&2; }

trial=no
case $# in
  0) ;;
  1) [ "$1" = --trial ] || fail "usage: tools/release.sh [--trial]"; trial=yes ;;
  *) fail "usage: tools/release.sh [--trial]" ;;
esac

# shellcheck source=tools/cross_tools.sh
. tools/cross_tools.sh
build_architecture=$(dpkg --print-architecture)
[ "$build_architecture" = amd64 ] ||
  fail "the release is made on amd64 (the qemu programs of cmake/debian-architectures.txt run there), not $build_architecture"
# The packages' architectures: amd64, built natively, then the table's,
# cross-built, whose compilers and qemu programs must be there.
mapfile -t architectures < <(release_architectures | awk '{ print $1 }')
mapfile -t cross_architectures < <(architecture_rows | awk '{ print $1 }')
require_cross_tools "${cross_architectures[@]}"

changes=$(git status --porcelain --untracked-files=no)
if [ -n "$changes" ] && [ "$trial" = no ]; then
  echo "$changes" >&2
  fail "uncommitted changes (above): a release is of a commit; commit them, or" \
    "make a trial of the tree as it is with tools/release.sh --trial"
fi

# shellcheck source=tools/release_stamp.sh
. tools/release_stamp.sh
# shellcheck source=tools/parallel.sh
. tools/parallel.sh

work=$checkout/build-release-work
release=$checkout/build-release
rm -rf "$work" "$release"
mkdir -p "$work" "$release"
# The tree to release: the commit, or for a trial the tracked files as they
# are (through a copy of git's index, which stays as it was).
tree=HEAD
if [ -n "$changes" ]; then
  cp "$(git rev-parse --git-path index)" "$work/index"
  GIT_INDEX_FILE=$work/index git add -u
  tree=$(GIT_INDEX_FILE=$work/index git write-tree)
fi
git archive --format=tar "$tree" >"$work/tree.tar"
# copy_of_tree FOLDER: the tree to release, in FOLDER.
copy_of_tree() {
  mkdir -p "$1"
  tar -x -C "$1" -f "$work/tree.tar"
}

# Nothing below needs git: the copies of the tree are built as a copy of
# the source archive is, where git finds no repository.
export GIT_CEILING_DIRECTORIES=$checkout

# --- The zips, built in a copy of the tree; their version is the project's.
step "the zips"
copy_of_tree "$work/zips"
windows_zip=$(bash "$work/zips/tools/windows/zip.sh")
web_zip=$(bash "$work/zips/tools/web/zip.sh")
version=$(project_version "$work/zips/build-windows")
label=$version
[ "$trial" = no ] || label=$version-trial
cp "$windows_zip" "$release/zorkam-$label-windows-x86_64.zip"
cp "$web_zip" "$release/zorkam-$label-web.zip"

# --- The packages. dpkg takes SOURCE_DATE_EPOCH from debian/changelog's
# date when it is not set.
step "the packages"
unpack_target_libcs "${cross_architectures[@]}"
# build_package ARCH: the package for ARCH, in work/deb-ARCH/, its output
# in work/deb-ARCH.log.
build_package() {
  local arch=$1 folder=$work/deb-$1 libc_root=
  [ "$arch" = "$build_architecture" ] || libc_root=$(target_libc "$arch")
  copy_of_tree "$folder/zorkam"
  # Every file that goes into the package unchanged gets that date too, so
  # that dpkg, which only lowers later times to it, writes it everywhere.
  find "$folder/zorkam" -exec touch -h -d "@$(dpkg-parsechangelog -l "$folder/zorkam/debian/changelog" -S Timestamp)" {} +
  if ! (cd "$folder/zorkam" &&
    env -u SOURCE_DATE_EPOCH DEB_BUILD_OPTIONS=nocheck ZORKAM_TARGET_LIBC="$libc_root" \
      dpkg-buildpackage -a "$arch" -Pcross,nocheck -us -uc -b) >"$folder.log" 2>&1; then
    cat "$folder.log" >&2
    echo "release: the package for $arch failed to build (above)" >&2
    return 1
  fi
}
export -f build_package copy_of_tree target_libc
export work build_architecture checkout zorkam_checkout
printf '%s\n' "${architectures[@]}" |
  xargs -P "$CMAKE_BUILD_PARALLEL_LEVEL" -I '{}' bash -c 'build_package "$1"' build_package '{}' ||
  fail "a package failed to build"
for arch in "${architectures[@]}"; do
  deb=$work/deb-$arch/zorkam_${version}_$arch.deb
  [ -f "$deb" ] || fail "dpkg-buildpackage gave no $(basename "$deb"): is debian/changelog's top entry the project's version, $version?"
  cp "$deb" "$release/zorkam_${label}_$arch.deb"
done

# --- The source: the tree as committed, under one folder.
step "the source archive"
copy_of_tree "$work/source/zorkam-$label"
reproducible_tar "$work/source" "$release/zorkam-$label.tar.gz"

(cd "$release" && find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort |
  xargs -d '\n' sha256sum >"$work/SHA256SUMS" && mv "$work/SHA256SUMS" .)
step "done"
echo "$release"
