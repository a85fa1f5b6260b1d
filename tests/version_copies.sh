#!/usr/bin/env bash
# The version is written in one place, project() in CMakeLists.txt; every
# copy of it that the build does not make from it is held to it here:
# debian/changelog's top entry, the top entry of NEWS, the .TH lines of
# both manual pages, web/package.json and its lock file, and every name of
# a release file (zorkam_VERSION_ARCH.deb, zorkam-VERSION-...) in the
# README, the Windows guide and CONTRIBUTING, where the README names the
# package, both zips and the commands that print a zip's sum, and the guide
# its certutil line. (The exe's resources and the zips' names are made from
# project() by the build; the banner's "１．０" is the program's fixed text.)
#
# Usage: version_copies.sh SOURCE_DIR VERSION   (VERSION: project()'s)
# shellcheck source=tests/support/program_checks.sh
. "$(dirname "$0")/support/program_checks.sh"
set -eo pipefail
source_dir=$1
version=$2
cd "$source_dir"

# check_one WHAT FOUND: FOUND, a version read from a copy, is project()'s.
check_one() {
  if [ "$2" = "$version" ]; then
    pass "$1: $version"
  else
    fail "$1: ${2:-no version}, not $version (project() in CMakeLists.txt)"
  fi
}

check_one "debian/changelog's top entry" "$(sed -n '1s/^zorkam (\([^)]*\)).*/\1/p' debian/changelog)"
check_one "NEWS's top entry" "$(sed -n 's/^Version \([^ ]*\).*/\1/p' NEWS | head -n 1)"
for page in man/zorkam.1 man/ja/zorkam.1; do
  # Every .TH line: each output device's branch of a page has its own.
  th=$(grep '^\.TH ' "$page" || true)
  found=$(sed -n 's/^\.TH .*"zorkam \([^"]*\)".*/\1/p' <<<"$th" | sort -u | xargs)
  [ "$(grep -c . <<<"$th")" = "$(grep -c '"zorkam ' <<<"$th")" ] || found="$found, and a .TH line without one"
  check_one "$page, every .TH line" "$found"
done
check_one web/package.json "$(sed -n 's/^  "version": "\(.*\)",$/\1/p' web/package.json)"
# The lock file has the package's version twice: its own and its root's.
check_one web/package-lock.json \
  "$(sed -n '1,12s/^ *"version": "\(.*\)",$/\1/p' web/package-lock.json | sort -u | xargs)"

# Every release file's name in the documents, wherever it stands.
names='zorkam(_[0-9][^_ ]*_|-[0-9][^ ]*(-windows-x86_64\.zip|-web\.zip|\.tar\.gz))'
for document in README.md windows/README.txt CONTRIBUTING.md; do
  found=$(grep -n -o -E "$names" "$document" || true)
  wrong=$(grep -v -E "^[0-9]+:zorkam[-_]${version//./\\.}[-_.]" <<<"$found" || true)
  if [ -n "$wrong" ]; then
    fail "$document names another version than $version: $(xargs <<<"$wrong")"
  else
    pass "$document: every release file's name, $(grep -c . <<<"$found") of them, says $version"
  fi
done
# The names that must be there: need DOCUMENT TEXT, where VERSION in TEXT
# stands for the version.
need() {
  local text=${2//VERSION/$version}
  if grep -qF -- "$text" "$1"; then
    pass "$1 names $text"
  else
    fail "$1 does not name $text"
  fi
}
need README.md zorkam_VERSION_
need README.md zorkam-VERSION-web.zip
need README.md 'certutil -hashfile zorkam-VERSION-windows-x86_64.zip SHA256'
need README.md 'Get-FileHash zorkam-VERSION-windows-x86_64.zip'
need windows/README.txt 'certutil -hashfile zorkam-VERSION-windows-x86_64.zip SHA256'
finish
