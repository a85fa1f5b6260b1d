#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it on this
# machine, runs the installed program and its manual pages, and removes it
# again. Needs root (dpkg), cmake, dpkg-dev, lintian and man-db.
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

build="build-package"
package=zorkam
work=$(mktemp -d)
installed_by_us=no

fail() {
  echo "ci_package: $*" >&2
  exit 1
}

clean_up() {
  if [ "$installed_by_us" = yes ]; then
    dpkg -r "$package" >/dev/null 2>&1 || echo "ci_package: could not remove $package" >&2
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

# --- Build: a dynamically linked program (lintian rejects static ones),
# with the Debian hardening flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DZORKAM_STATIC=OFF -DZORKAM_SANITIZE=OFF -DZORKAM_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)"
rm -f -- "$build"/"$package"_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/"$package"_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "expected one package, found: ${debs[*]}"
fi
deb=${debs[0]}

# --- The control fields.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || fail "no version in $build/CPackConfig.cmake"
check_field() {
  local actual
  actual=$(dpkg-deb -f "$deb" "$1")
  [ "$actual" = "$2" ] || fail "field $1 is '$actual', expected '$2'"
}
check_field Package "$package"
check_field Version "$version"
check_field Architecture "$(dpkg --print-architecture)"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer field"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "Depends does not name libc6"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"

echo "== lintian"
lintian --fail-on error --display-info "$deb"

# --- Install. The path filters keep the manual pages and documentation in
# place on machines whose dpkg is set to leave such files out.
echo "== dpkg -i"
installed_by_us=yes
dpkg -i --path-include='/usr/share/man/*zorkam.1.gz' \
  --path-include='/usr/share/doc/zorkam/*' "$deb"
[ "$(command -v zorkam)" = /usr/bin/zorkam ] || fail "zorkam is not /usr/bin/zorkam"

# --- The installed program through pipes, byte for byte: against the
# dialogue written out here, and against the program of the build folder.
echo "== installed program"
expected_12='ゾルカム １．０
整数を因数の組に分け、素数かどうかを調べます。

解析する数字：解析中です、お待ち下さい・・・
該当：2 × 6
該当：3 × 4
解析時間：0秒

＝解析終了＝
2個の該当がありました。
＝＝＝＝＝＝

どれかキーを押すと終了します。'
printf '%s' "$expected_12" | iconv -f UTF-8 -t SHIFT_JIS >"$work/expected"
# A pipe gets Shift_JIS whatever the locale says.
for locale in C C.UTF-8; do
  printf '12\n\n' | LC_ALL=$locale zorkam >"$work/actual" ||
    fail "zorkam on 12 under LC_ALL=$locale failed"
  cmp "$work/expected" "$work/actual" || fail "zorkam on 12 under LC_ALL=$locale: wrong bytes"
done

compare_with_build() {
  local input=$1
  shift
  printf '%s\n' "$input" | zorkam "$@" >"$work/installed" || fail "zorkam $* on $input failed"
  printf '%s\n' "$input" | "$build/zorkam" "$@" >"$work/built"
  cmp "$work/built" "$work/installed" || fail "zorkam $* on $input differs from $build/zorkam"
}
for input in 7 36 1 0 -5 99999999999 abc 4294967291; do
  compare_with_build "$input"
done
for input in 12 6 0 1; do
  compare_with_build "$input" -s
done
compare_with_build 12 -s extra

# --- The manual pages, rendered without a warning in a UTF-8 locale.
echo "== man"
check_manual() {
  local heading=$1
  shift
  MANWIDTH=80 "$@" --warnings -P cat zorkam >"$work/page" 2>"$work/warnings" ||
    fail "$* zorkam failed"
  if [ -s "$work/warnings" ]; then
    cat "$work/warnings" >&2
    fail "$* zorkam warned"
  fi
  grep -q '^ZORKAM(1)' "$work/page" || fail "$* zorkam: no title line"
  grep -q "^$heading" "$work/page" || fail "$* zorkam: no $heading section"
  sed -n '1,12p' "$work/page"
}
[ "$(man -w zorkam)" = /usr/share/man/man1/zorkam.1.gz ] || fail "man -w zorkam: $(man -w zorkam)"
[ "$(man -L ja -w zorkam)" = /usr/share/man/ja/man1/zorkam.1.gz ] ||
  fail "man -L ja -w zorkam: $(man -L ja -w zorkam)"
check_manual SYNOPSIS env LC_ALL=C.UTF-8 man
check_manual SYNOPSIS env LC_ALL=C man
check_manual 書式 env LC_ALL=C.UTF-8 man -L ja
# A Japanese locale picks the Japanese page by itself; the locale is built
# here, in the scratch folder, when its source (package locales) is present.
if [ -f /usr/share/i18n/locales/ja_JP ] && mkdir -p "$work/locale" &&
  localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" >/dev/null 2>&1; then
  check_manual 書式 env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANGUAGE \
    LOCPATH="$work/locale" LANG=ja_JP.UTF-8 man
else
  echo "ci_package: no ja_JP locale source (package locales): LANG=ja_JP.UTF-8 not checked"
fi

# --- Remove it again.
echo "== dpkg -r"
dpkg -r "$package"
installed_by_us=no
! is_installed || fail "$package is still installed"
for path in /usr/bin/zorkam /usr/share/man/man1/zorkam.1.gz /usr/share/man/ja/man1/zorkam.1.gz \
  /usr/share/doc/zorkam; do
  [ ! -e "$path" ] || fail "$path is left after dpkg -r"
done
hash -r
! command -v zorkam >/dev/null || fail "zorkam is still on the PATH"
echo "ci_package: ok ($deb)"
