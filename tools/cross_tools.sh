# shellcheck shell=bash
# require_cross_tools ARCH...: for each Debian architecture given (a row of
# cmake/debian-architectures.txt), the cross compiler TRIPLE-g++ and the
# qemu program that runs its programs must be on PATH; the first that is
# missing stops the calling script, with the package to install:
#
#   tools/ci_cross.sh: g++-mipsel-linux-gnu is missing: apt-get install g++-mipsel-linux-gnu
#
# An architecture that is no row stops it too. Source it from the
# checkout's top folder; the scripts that build for other architectures
# call it before they build anything.
require_cross_tools() {
  local arch row triple qemu
  for arch in "$@"; do
    row=$(awk -v arch="$arch" '$1 == arch { print $2, $4 }' cmake/debian-architectures.txt)
    if [ -z "$row" ]; then
      echo "$0: $arch is no architecture of cmake/debian-architectures.txt" >&2
      exit 1
    fi
    read -r triple qemu <<<"$row"
    if ! command -v "$triple-g++" >/dev/null; then
      echo "$0: g++-$triple is missing: apt-get install g++-$triple" >&2
      exit 1
    fi
    if [ "$qemu" != - ] && ! command -v "$qemu" >/dev/null; then
      echo "$0: $qemu is missing: apt-get install qemu-user" >&2
      exit 1
    fi
  done
}
