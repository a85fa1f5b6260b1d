#!/usr/bin/env bash
# Unpacks the C library package of each Debian architecture ARCH given
# (libc6:ARCH) into its PREFIX: a root of the target's own loader, C
# library and iconv modules, and the package's control files in
# PREFIX/DEBIAN, whose symbols file gives a cross-built package's
# dependency on libc6 (debian/rules, ZORKAM_TARGET_LIBC). The tests under
# qemu take the iconv modules from it, which Debian's cross C library
# lacks (cmake/debian-cross.cmake); a program that needs the C library
# alone runs on it as on a Debian machine of that architecture:
# `qemu-<arch> -L PREFIX PROGRAM`. Unpacked
# rather than installed: installed, it would have to be the very version
# of the host's libc6, which the archive does not always have for every
# architecture at once. apt finds it once the architecture is added
# (dpkg --add-architecture ARCH, then apt-get update; tools/install_packages.sh
# ARCH does both).
#
# The package's absolute links (ppc64el's and mips64el's /lib64 loader)
# point into the host's own root, where qemu -L does not look: in PREFIX
# they are made relative, so that they stay within it.
#
# A library already unpacked in PREFIX is kept: PREFIX/.unpacked, written
# once the root is whole, says so (cmake/debian-cross.cmake looks for it).
# All that are missing come in one download: each start of apt costs
# seconds.
#
# Usage: tools/unpack_target_libc.sh ARCH PREFIX [ARCH PREFIX]...
set -euo pipefail

if [ $# -eq 0 ] || [ $(($# % 2)) -ne 0 ]; then
  echo "usage: $0 ARCH PREFIX [ARCH PREFIX]..." >&2
  exit 2
fi

foreign=$(dpkg --print-foreign-architectures)
arches=()
prefixes=()
while [ $# -gt 0 ]; do
  arch=$1
  prefix=$2
  shift 2
  if [ -f "$prefix/.unpacked" ]; then continue; fi
  if ! grep -qx "$arch" <<<"$foreign"; then
    echo "$0: apt has no $arch packages: dpkg --add-architecture $arch && apt-get update" >&2
    exit 1
  fi
  arches+=("$arch")
  prefixes+=("$prefix")
done
if [ ${#arches[@]} -eq 0 ]; then exit 0; fi

download=$(mktemp -d)
trap 'rm -rf "$download"' EXIT
# apt downloads as its own user where it can, which must be able to write here.
if id _apt >/dev/null 2>&1; then chown _apt "$download"; fi
(cd "$download" && apt-get download -qq "${arches[@]/#/libc6:}")

for i in "${!arches[@]}"; do
  arch=${arches[$i]}
  prefix=${prefixes[$i]}
  triple=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
  mkdir -p "$prefix"
  deb=$(echo "$download"/libc6_*_"$arch".deb)
  dpkg -x "$deb" "$prefix"
  rm -rf "$prefix/DEBIAN"
  dpkg-deb -e "$deb" "$prefix/DEBIAN"
  while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    if [ "${target#/}" != "$target" ]; then
      ln -sfn "$(realpath -s -m --relative-to="$(dirname "$link")" "$prefix$target")" "$link"
    fi
  done < <(find "$prefix" -type l -print0)
  gconv=$prefix/usr/lib/$triple/gconv
  [ -d "$gconv" ] || { echo "$0: libc6:$arch has no $gconv" >&2; exit 1; }
  touch "$prefix/.unpacked"
done
