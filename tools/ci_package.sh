#!/usr/bin/env bash
# Builds the Debian package from a clean copy of the committed tree with
# dpkg-buildpackage (which runs every test), checks the package and its
# source with lintian, checks that `debian/rules clean` leaves the copy as it
# was, runs the package's own tests of the installed program and manual
# pages with autopkgtest on this machine, and removes the package again,
# checking that nothing of it is left.
# Needs root (autopkgtest installs the package) and the packages of
# tools/debian-packages.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

package=zorkam
version=$(git show HEAD:debian/changelog | dpkg-parsechangelog -l - -S Version)
architecture=$(dpkg --print-architecture)
work=$(mktemp -d)
source_dir=$work/$package-$version
installed_by_us=no

fail() {
  echo "ci_package: $*" >&2
  exit 1
}

clean_up() {
  if [ "$installed_by_us" = yes ]; then
    dpkg --purge "$package" >/dev/null 2>&1 || echo "ci_package: could not remove $package" >&2
  fi
  rm -rf -- "$work"
}
trap clean_up EXIT

is_installed() {
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'
}

[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"
# Never replace or remove a zorkam that this script did not put there.
if is_installed || [ -e /usr/bin/zorkam ]; then
  fail "zorkam is already installed on this machine; remove it first"
fi

# --- The clean copy: what is committed, without build folders or other
# leftovers of the working tree.
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "ci_package: uncommitted changes are not in the package; it is built from HEAD"
mkdir "$source_dir"
git archive HEAD | tar -x -C "$source_dir"
list_tree() { (cd "$source_dir" && find . | LC_ALL=C sort); }
list_tree >"$work/tree-as-committed"

# --- Build. Every test must run: CI builds on amd64, where every tool that
# a test needs exists.
echo "== dpkg-buildpackage -us -uc -b"
(cd "$source_dir" && dpkg-buildpackage -us -uc -b) 2>&1 | tee "$work/build.log"
grep -q '^100% tests passed' "$work/build.log" || fail "the package build ran no tests"
! grep -q 'The following tests did not run' "$work/build.log" ||
  fail "the package build skipped tests"
deb=$work/${package}_${version}_$architecture.deb
[ -f "$deb" ] || fail "no package $deb"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "Depends does not name libc6: not dynamic?"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"

# --- Clean: the copy must be as committed again, so that the source
# package holds nothing but the sources.
echo "== debian/rules clean"
(cd "$source_dir" && dpkg-buildpackage -T clean >/dev/null)
list_tree | diff -u "$work/tree-as-committed" - || fail "debian/rules clean left the files above"
(cd "$work" && dpkg-source -b "$(basename "$source_dir")" >/dev/null)

echo "== lintian"
lintian --pedantic --display-info --fail-on error,warning \
  "$work/${package}_${version}_$architecture.changes" "$work/${package}_$version.dsc" |
  tee "$work/lintian"
# The hardening flags that used to be missing, each its own tag.
! grep -E 'hardening-no-(bindnow|relro|pie)' "$work/lintian" || fail "hardening flags are missing"

# --- Debian's own test of the installed package (debian/tests/control),
# as Debian's CI runs it on every architecture: autopkgtest installs the
# package here (the null testbed is this machine) and runs the installed
# program and its manual pages from the clean copy; the test also checks
# that man kept no formatted copy of the pages.
echo "== autopkgtest"
installed_by_us=yes
autopkgtest "$deb" "$source_dir/" -- null
is_installed || fail "autopkgtest did not leave $package installed to remove"
dpkg -L "$package" >"$work/installed-paths"

# --- Remove it again: nothing of it may be left but folders that other
# packages own too.
echo "== dpkg --purge"
dpkg --purge "$package"
installed_by_us=no
! dpkg-query -W "$package" >/dev/null 2>&1 || fail "dpkg still knows $package"
! compgen -G "/var/lib/dpkg/info/$package.*" >/dev/null || fail "dpkg's files of $package are left"
grep -v '^/\.$' "$work/installed-paths" | while read -r path; do
  if [ -e "$path" ] && ! { [ -d "$path" ] && dpkg -S "$path" >/dev/null 2>&1; }; then
    fail "$path is left after dpkg --purge"
  fi
done
hash -r
! command -v zorkam >/dev/null || fail "zorkam is still on the PATH"
echo "ci_package: ok ($(basename "$deb"))"
