#!/usr/bin/env bash
# Runs clang-tidy with the checks in .clang-tidy over the Windows console
# binding, with the compile commands of the Windows build; any finding fails
# the run. (tools/ci_tidy.sh checks the other sources with Linux's.)
#
# clang reads mingw-w64's headers and libstdc++ but keeps its own compiler
# headers: GCC's intrinsics use builtins that clang lacks.
#
# Usage: tools/windows/tidy.sh    (the windows-tidy preset, in build-windows-tidy)
set -euo pipefail
cd "$(dirname "$0")/../.."

tidy=${CLANG_TIDY:-clang-tidy}
compiler=x86_64-w64-mingw32-g++-posix

cmake --preset windows-tidy >/dev/null
arguments=(--extra-arg=--target=x86_64-w64-mingw32)
while read -r folder; do
  folder=$(realpath -m "$folder")
  case $folder in
    */lib/gcc/*/include | */lib/gcc/*/include-fixed) ;;  # GCC's own headers
    *) arguments+=("--extra-arg=-isystem$folder") ;;
  esac
done < <(echo | "$compiler" -E -x c++ - -v 2>&1 |
  sed -n '/#include <...> search starts here:/,/End of search list./s/^ //p')

# The count of warnings in mingw-w64's headers that the checks ignore ("N
# warnings generated.") is no finding and is dropped.
if "$tidy" -p build-windows-tidy --quiet --warnings-as-errors='*' "${arguments[@]}" \
  src/console/standard_console_windows.cc 2> >(grep -v -E '^[0-9]+ warnings? generated\.$' >&2); then
  echo "clang-tidy (Windows): no findings"
else
  echo "clang-tidy (Windows): findings above" >&2
  exit 1
fi
