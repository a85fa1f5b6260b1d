# shellcheck shell=bash
# The Debian architectures that the project builds for, read from
# cmake/debian-architectures.txt (beside this folder) in one place for
# every script, and the check of their tools. Source it.

zorkam_checkout=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
zorkam_architecture_table=$zorkam_checkout/cmake/debian-architectures.txt

# architecture_rows [ARCH...]: the table's rows, without its comments and
# blank lines, one a line as "ARCH TRIPLE PROCESSOR QEMU"; with ARCHs, the
# rows of those, in their order. An ARCH that is no row fails, named.
architecture_rows() {
  local rows arch row
  rows=$(sed 's/#.*//' "$zorkam_architecture_table" | awk 'NF { print $1, $2, $3, $4 }')
  if [ $# -eq 0 ]; then
    echo "$rows"
    return
  fi
  for arch in "$@"; do
    row=$(awk -v arch="$arch" '$1 == arch' <<<"$rows")
    if [ -z "$row" ]; then
      echo "$0: $arch is no architecture of cmake/debian-architectures.txt" >&2
      return 1
    fi
    echo "$row"
  done
}

# target_libc ARCH: the folder of ARCH's own C library, unpacked for
# qemu -L and for dh_shlibdeps (its presets name the same folder).
target_libc() { echo "$zorkam_checkout/build-$1/target-libc"; }

# unpack_target_libcs [ARCH...]: the C libraries of the architectures
# given, in their target_libc folders, all in one download where they are
# not unpacked yet (tools/unpack_target_libc.sh).
unpack_target_libcs() {
  local arch roots=()
  for arch in "$@"; do roots+=("$arch" "$(target_libc "$arch")"); done
  if [ ${#roots[@]} -gt 0 ]; then bash "$zorkam_checkout/tools/unpack_target_libc.sh" "${roots[@]}"; fi
}

# release_architectures: the architectures of a release's packages, as
# architecture_rows gives them: amd64, the machine a release is made on
# and whose programs need no qemu, then the table's.
release_architectures() {
  echo "amd64 x86_64-linux-gnu x86_64 -"
  architecture_rows
}

# require_cross_tools ARCH...: for each architecture given (a row of the
# table), the cross compiler TRIPLE-g++ and the qemu program that runs its
# programs must be on PATH; the first that is missing stops the calling
# script, with the package to install:
#
#   tools/ci_cross.sh: g++-mipsel-linux-gnu is missing: apt-get install g++-mipsel-linux-gnu
#
# An architecture that is no row stops it too. The scripts that build for
# other architectures call it before they build anything.
require_cross_tools() {
  local rows arch triple qemu
  [ $# -gt 0 ] || return 0
  rows=$(architecture_rows "$@") || exit 1
  while read -r arch triple _ qemu; do
    if ! command -v "$triple-g++" >/dev/null; then
      echo "$0: g++-$triple is missing: apt-get install g++-$triple" >&2
      exit 1
    fi
    if [ "$qemu" != - ] && ! command -v "$qemu" >/dev/null; then
      echo "$0: $qemu is missing: apt-get install qemu-user" >&2
      exit 1
    fi
  done <<<"$rows"
}
