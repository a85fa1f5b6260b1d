#!/usr/bin/env bash
# Unpacks the C library package of Debian architecture ARCH (libc6:ARCH)
# into PREFIX, for the iconv modules that Debian's cross C library lacks
# and the tests under qemu need (cmake/debian-cross.cmake), and its control
# files into PREFIX/DEBIAN, whose symbols file gives a cross-built
# package's dependency on libc6 (debian/rules, ZORKAM_TARGET_LIBC). Unpacked
# rather than installed: installed, it would have to be the very version
# of the host's libc6, which the archive does not always have for every
# architecture at once. apt finds it once the architecture is added
# (dpkg --add-architecture ARCH, then apt-get update; tools/install_packages.sh
# ARCH does both).
# An unpacked library already in PREFIX is kept.
#
# Usage: tools/unpack_target_libc.sh ARCH PREFIX
set -euo pipefail

arch=$1
prefix=$2
triple=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
gconv=$prefix/usr/lib/$triple/gconv
if { [ -f "$gconv/gconv-modules" ] || [ -d "$gconv/gconv-modules.d" ]; } &&
  [ -f "$prefix/DEBIAN/symbols" ]; then exit 0; fi
foreign=$(dpkg --print-foreign-architectures)
if ! grep -qx "$arch" <<<"$foreign"; then
  echo "$0: apt has no $arch packages: dpkg --add-architecture $arch && apt-get update" >&2
  exit 1
fi
download=$(mktemp -d)
trap 'rm -rf "$download"' EXIT
# apt downloads as its own user, which must be able to write here.
chmod 755 "$download"
(cd "$download" && apt-get download -qq "libc6:$arch")
mkdir -p "$prefix"
dpkg -x "$download"/libc6_*.deb "$prefix"
dpkg-deb -e "$download"/libc6_*.deb "$prefix/DEBIAN"
[ -d "$gconv" ] || { echo "$0: libc6:$arch has no $gconv" >&2; exit 1; }
