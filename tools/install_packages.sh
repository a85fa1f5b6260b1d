#!/usr/bin/env bash
# Installs the Debian packages of tools/debian-packages.txt that this
# machine lacks. Each ARCH given is first added to dpkg's architectures,
# so that apt can fetch that architecture's C library, whose iconv modules
# the tests under qemu need (tools/unpack_target_libc.sh); nothing of it
# is installed. npm, which the page's build needs, is installed from Debian
# only where no npm is found. Run as root; with nothing to do it changes
# nothing.
#
# Usage: tools/install_packages.sh [ARCH...]
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive

lists_stale=no
# Read whole first: grep -q could leave dpkg writing into a closed pipe.
foreign=$(dpkg --print-foreign-architectures)
for arch in "$@"; do
  if ! grep -qx "$arch" <<<"$foreign"; then
    dpkg --add-architecture "$arch"
    lists_stale=yes
  fi
done

# One package a line; a "#" starts a comment.
mapfile -t packages < <(sed 's/#.*//' tools/debian-packages.txt | awk 'NF { print $1 }')
missing=()
for package in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != 'install ok installed' ]; then
    missing+=("$package")
  fi
done
# npm is not in the list: Debian's npm package refuses a Node.js from
# elsewhere, which comes with an npm of its own. Only where there is none.
if ! command -v npm >/dev/null; then
  missing+=(npm)
fi
if [ ${#missing[@]} -gt 0 ] || [ "$lists_stale" = yes ]; then
  apt-get update
fi
if [ ${#missing[@]} -gt 0 ]; then
  # Others may be installing at the same time: wait for dpkg's lock.
  apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${missing[@]}"
  # The downloaded packages are not needed once installed; the room is, for
  # the wine prefix above all (tools/windows/wine_env.sh).
  apt-get clean
fi
echo "install_packages: ${#packages[@]} listed packages installed; ${#missing[@]} packages installed now"
