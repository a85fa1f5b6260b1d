# shellcheck shell=bash
# What a build of the Windows program is stamped with: its time and its
# version. Sourced, from the checkout's root, by the scripts that build or
# pack the program.
#
# SOURCE_DATE_EPOCH, exported, is the time that the link, strip and zip
# write, so that every build of a commit gives the same bytes: the
# caller's, or else the time of the last commit. A copy without git history
# must set it.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if ! SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null); then
    echo "$0: no git history here: set SOURCE_DATE_EPOCH to the commit's time" >&2
    exit 1
  fi
fi
export SOURCE_DATE_EPOCH

# windows_version: the version of project() in CMakeLists.txt, as the build
# of the windows preset has it.
windows_version() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt; }
