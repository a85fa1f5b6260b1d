#!/usr/bin/env bash
# The Windows build, tested from Linux under wine, with one wine server up
# for the whole run: GoogleTest for Windows checked through ctest, the
# Windows program built through clang-tidy, the unit tests built for
# Windows and run by ctest, zorkam.exe cross-built with its version
# information and manifest, its black-box tests (the table of cases through
# pipes and at a console in a tmux pane, failing output) and the zip for
# Windows users and what it holds. That two builds of the zip are the same
# is checked with the other release files (tools/reproducible_release.sh).
#
# Usage: tools/windows/ci.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tools/parallel.sh
. tools/parallel.sh

# shellcheck source=tools/windows/wine_env.sh
. tools/windows/wine_env.sh
trap wine_env_teardown EXIT
# Every link stamps the exe with the time of the last commit.
# shellcheck source=tools/release_stamp.sh
. tools/release_stamp.sh

echo "== GoogleTest for Windows, run under wine by ctest"
bash tools/windows/gtest.sh

echo "== clang-tidy on the Windows program"
cmake --workflow --preset windows-tidy

echo "== the unit tests for Windows, run under wine by ctest"
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows

echo "== zorkam.exe"
program=$(bash tools/windows/build.sh)
version=$(project_version build-windows)

# windows_test NAME ARGUMENT...: tests/windows/NAME.sh, writing into a
# folder of its own in the build, as ctest's tests do (tests/CMakeLists.txt).
windows_test() {
  echo "== tests/windows/$1.sh"
  ZORKAM_SCRATCH=$PWD/build-windows/scratch/$1 bash "tests/windows/$1.sh" "${@:2}"
}

windows_test exe_resources "$program" "$version"
for check in pipe_dialogue console_dialogue failing_output; do
  windows_test "$check" "$program"
done

echo "== zip for Windows"
zip=$(bash tools/windows/zip.sh)
windows_test zip_contents "$zip" "$version"
