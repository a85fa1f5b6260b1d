#!/usr/bin/env bash
# Builds the Debian package from a clean copy of the committed tree with
# dpkg-buildpackage (which runs every test), checks the package and its
# source with lintian, checks that `debian/rules clean` leaves the copy as it
# was, installs the package on this machine, checks its documents, runs the
# installed program through pipes byte for byte, reads both manual pages,
# and removes the package again, checking that nothing of it is left.
# Needs root (dpkg -i) and the packages of tools/debian-packages.txt.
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

[ "$(id -u)" -eq 0 ] || fail "dpkg -i needs root"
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
# The program as built, to compare the installed one with.
cp "$source_dir/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/zorkam" "$work/built-zorkam"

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

# --- Install. The path filters keep the manual pages and documentation in
# place on machines whose dpkg is set to leave such files out.
echo "== dpkg -i"
installed_by_us=yes
dpkg -i --path-include='/usr/share/man/*zorkam.1.gz' \
  --path-include='/usr/share/doc/zorkam/*' "$deb"
[ "$(command -v zorkam)" = /usr/bin/zorkam ] || fail "zorkam is not /usr/bin/zorkam"
dpkg -L "$package" >"$work/installed-paths"
# The documents: the licence only as copyright, the news in Debian's form
# and with the same words as the upstream NEWS.
doc=/usr/share/doc/$package
expected_docs=$'NEWS.Debian.gz\nREADME.md\nchangelog.gz\ncopyright'
# dh_compress compresses the README once it is larger than 4 kB.
[ "$(cd "$doc" && find . -mindepth 1 -printf '%P\n' | sed 's/^README\.md\.gz$/README.md/' |
  LC_ALL=C sort)" = "$expected_docs" ] ||
  fail "$doc holds $(ls "$doc"), not: $expected_docs"
diff -u <(sed '1,/^Version /d' "$source_dir/NEWS" | sed '/./,$!d') \
  <(zcat "$doc/NEWS.Debian.gz" | sed '1,2d; /^ -- /,$d' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}') ||
  fail "$doc/NEWS.Debian.gz says other than NEWS"

# --- The installed program through pipes, byte for byte: against the
# dialogue written out here, and against the program as built.
echo "== installed program"
# shellcheck source=tests/expected_texts.sh
. tests/expected_texts.sh
expected_dialogue 12 | iconv -f UTF-8 -t SHIFT_JIS >"$work/expected"

# A pipe gets Shift_JIS whatever the locale says.
for locale in C C.UTF-8; do
  printf '12\n\n' | LC_ALL=$locale zorkam >"$work/actual" ||
    fail "zorkam on 12 under LC_ALL=$locale failed"
  with_elapsed_zero "$work/actual"
  cmp "$work/expected" "$work/actual" || fail "zorkam on 12 under LC_ALL=$locale: wrong bytes"
done

compare_with_build() {
  local input=$1
  shift
  printf '%s\n' "$input" | zorkam "$@" >"$work/installed" || fail "zorkam $* on $input failed"
  printf '%s\n' "$input" | "$work/built-zorkam" "$@" >"$work/built"
  with_elapsed_zero "$work/installed"
  with_elapsed_zero "$work/built"
  cmp "$work/built" "$work/installed" || fail "zorkam $* on $input differs from the build"
}
for input in 7 36 1 0 -5 99999999999 abc 4294967291; do
  compare_with_build "$input"
done
for input in 12 6 0 1; do
  compare_with_build "$input" -s
done
compare_with_build 12 -s extra

# --- The manual pages, rendered without a warning on a narrow and on a
# wide terminal (lintian has rendered them at 80 columns). At widths from
# 66 to 80 man would keep formatted copies in its cache, which outlive the
# package and would answer later checks without rendering.
echo "== man"
check_manual() {
  local heading=$1 width
  shift
  for width in 60 100; do
    MANWIDTH=$width "$@" --warnings -P cat zorkam >"$work/page" 2>"$work/warnings" ||
      fail "$* zorkam failed"
    if [ -s "$work/warnings" ]; then
      cat "$work/warnings" >&2
      fail "$* zorkam at $width columns warned"
    fi
    grep -q '^ZORKAM(1)' "$work/page" || fail "$* zorkam: no title line"
    grep -q "^$heading" "$work/page" || fail "$* zorkam: no $heading section"
  done
  sed -n '1,12p' "$work/page"
}
cached_pages() { find /var/cache/man -name "$package.*" 2>/dev/null | LC_ALL=C sort; }
cached_pages >"$work/cached-before"
[ "$(man -w zorkam)" = /usr/share/man/man1/zorkam.1.gz ] || fail "man -w zorkam: $(man -w zorkam)"
# whatis and apropos show what mandb reads in the NAME section.
lexgrog /usr/share/man/ja/man1/zorkam.1.gz | grep -q '整数の因数の組' ||
  fail "the Japanese page's NAME section is not the one mandb reads"
[ "$(man -L ja -w zorkam)" = /usr/share/man/ja/man1/zorkam.1.gz ] ||
  fail "man -L ja -w zorkam: $(man -L ja -w zorkam)"
check_manual SYNOPSIS env LC_ALL=C.UTF-8 man
check_manual SYNOPSIS env LC_ALL=C man
check_manual 書式 env LC_ALL=C.UTF-8 man -L ja
# Without UTF-8 the Japanese page says how to read it instead.
check_manual NOTE env LC_ALL=C man -L ja
grep -q 'man -L ja zorkam' "$work/page" || fail "LC_ALL=C man -L ja zorkam: no note"
# A Japanese locale picks the Japanese page by itself; the locale is built
# here, in the scratch folder, from the source that package locales ships.
mkdir "$work/locale"
localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" ||
  fail "cannot build the ja_JP.UTF-8 locale (package locales)"
check_manual 書式 env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANGUAGE \
  LOCPATH="$work/locale" LANG=ja_JP.UTF-8 man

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
cached_pages | diff -u "$work/cached-before" - || fail "man has cached the pages above"
hash -r
! command -v zorkam >/dev/null || fail "zorkam is still on the PATH"
echo "ci_package: ok ($(basename "$deb"))"
