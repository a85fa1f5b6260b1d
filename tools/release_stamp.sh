# shellcheck shell=bash
# What makes a release file the same bytes for every build of a commit,
# wherever and whenever it is built: its time, its version and the packing
# of a zip or a tar. Sourced, from the checkout's root, by every script that
# builds or packs a release file (tools/release.sh, tools/windows/zip.sh,
# tools/web/zip.sh, tools/windows/build.sh).
#
# SOURCE_DATE_EPOCH, exported, is the time that the Windows link and strip,
# and every entry of a zip or a tar, carry: the caller's, or else the time
# of the last commit. A copy without git history must set it. (dpkg takes
# the .deb's times from debian/changelog's date instead: tools/release.sh.)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if ! SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null); then
    echo "$0: no git history here: set SOURCE_DATE_EPOCH to the commit's time" >&2
    exit 1
  fi
fi
export SOURCE_DATE_EPOCH

# project_version BUILD: the version of project() in CMakeLists.txt, the one
# place it is written, as the configured build folder BUILD has it.
project_version() {
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt" 2>/dev/null)
  if [ -z "$version" ]; then
    echo "$0: $1 is no configured build: no version" >&2
    return 1
  fi
  echo "$version"
}

# release_entries FOLDER: makes everything under FOLDER the same whoever
# and whenever made it, and prints its paths relative to FOLDER in a fixed
# order, one a line. A file keeps only whether it is a program (0755, else
# 0644; folders 0755), which the umask would change; every entry gets the
# time SOURCE_DATE_EPOCH.
release_entries() {
  chmod -R u+rwX,go=rX "$1"
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  (cd "$1" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort)
}

# absolute PATH: PATH from the root, for a command that runs in another
# folder.
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }

# reproducible_zip FOLDER ZIP: the files under FOLDER, named from FOLDER,
# packed into ZIP (made anew) by deflate at zip's default level. No folder
# entries and no extra fields of owners or times: the times zip writes are
# those of the files, in local time, so it runs in UTC.
reproducible_zip() {
  local zip
  zip=$(absolute "$2")
  rm -f "$zip"
  release_entries "$1" >/dev/null
  (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort | TZ=UTC zip -q -X -D "$zip" -@)
}

# reproducible_tar FOLDER TAR_GZ: everything under FOLDER, folders
# included, named from FOLDER, in a tar of GNU format owned by root (0:0),
# compressed by gzip -9 without its name and time.
reproducible_tar() {
  local tar
  tar=$(absolute "$2")
  # sort prints the list only once release_entries has made every entry so.
  release_entries "$1" |
    tar -C "$1" --create --format=gnu --no-recursion --owner=0 --group=0 --numeric-owner \
      --mtime="@$SOURCE_DATE_EPOCH" --verbatim-files-from --files-from=- | gzip -n -9 >"$tar"
}
