# shellcheck shell=bash
# Shared by the measuring scripts in this folder; sourced, not run.
#
# Builds the program in Release into its own folder (the bench preset, in
# build-bench), unless $ZORKAM names a program to measure instead;
# and, for the instruction counts, the program as the Debian package builds
# it into build-bench-packaged, unless $ZORKAM_PACKAGED names it.

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bench_build=$bench_root/build-bench
# shellcheck source=tools/parallel.sh
. "$bench_root/tools/parallel.sh"

# The numbers that cost the analysis most, as unsigned 32-bit values
# (bench/hard_numbers.txt, which says what each is).
# shellcheck disable=SC2034  # used by the scripts that source this file
mapfile -t hard_numbers < <(sed 's/#.*//' "$bench_root/bench/hard_numbers.txt" | awk 'NF { print $1 }')

# The program reads a signed 32-bit number and analyses its unsigned view:
# the value to type for the unsigned value $1.
as_typed() {
  local n=$1
  if ((n > 2147483647)); then n=$((n - 4294967296)); fi
  echo "$n"
}

need() {
  local tool=$1 package=$2
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$0: needs $tool (Debian package: $package)" >&2
    exit 1
  fi
}

# Configures the bench preset and builds the targets given ("$@").
build_targets() {
  (cd "$bench_root" && cmake --preset bench >/dev/null && cmake --build --preset bench --target "$@" >/dev/null)
}

# Sets $zorkam to the program to measure, building it when needed.
find_program_to_measure() {
  if [[ -n ${ZORKAM:-} ]]; then
    zorkam=$ZORKAM
  else
    build_targets zorkam
    zorkam=$bench_build/zorkam
  fi
  [[ -x $zorkam ]] || { echo "$0: no program at $zorkam" >&2; exit 1; }
}

# Sets $packaged to the program built as the Debian package builds it: the
# build type None and the flags of dpkg-buildflags with all hardening on
# (debian/rules asks for hardening=+all; debhelper adds CPPFLAGS to
# CXXFLAGS, as CMake ignores them). Configured here, not by a preset: the
# flags come from dpkg-buildflags.
find_packaged_program() {
  if [[ -n ${ZORKAM_PACKAGED:-} ]]; then
    packaged=$ZORKAM_PACKAGED
  else
    need dpkg-buildflags dpkg-dev
    local build=$bench_build-packaged cxxflags ldflags
    cxxflags="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)"
    cxxflags+=" $(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)"
    ldflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)
    cmake -S "$bench_root" -B "$build" -DCMAKE_BUILD_TYPE=None -DZORKAM_BUILD_TESTS=OFF \
      -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
    cmake --build "$build" --target zorkam >/dev/null
    packaged=$build/zorkam
  fi
  [[ -x $packaged ]] || { echo "$0: no program at $packaged" >&2; exit 1; }
}

# How the program $1 is linked: the libraries it loads, or "static".
linking_of() {
  local needed
  needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
  if [[ -n $needed ]]; then echo "loads ${needed% }"; else echo static; fi
}

# A temporary folder for inputs and outputs, removed at exit.
make_scratch() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
}

# Microseconds since the epoch (bash 5 has them built in).
now() {
  if [[ -n ${EPOCHREALTIME:-} ]]; then
    local t=$EPOCHREALTIME
    echo "${t/[.,]/}"
  else
    echo $(($(date +%s%N) / 1000))
  fi
}

# Wall time of "$@" in microseconds.
time_of() {
  local start
  start=$(now)
  "$@"
  echo $(($(now) - start))
}

# time_in_pairs PAIRS OUT FIRST SECOND: runs the functions FIRST and SECOND
# once each to warm both up (page cache, binaries), then PAIRS times each,
# alternating which goes first so that neither always runs warmer, and
# writes the wall times of each pair to OUT in microseconds, one pair a
# line: FIRST's, then SECOND's.
time_in_pairs() {
  local pairs=$1 out=$2 first=$3 second=$4 i a b
  "$first"
  "$second"
  : >"$out"
  for ((i = 0; i < pairs; i++)); do
    if ((i % 2 == 0)); then
      a=$(time_of "$first")
      b=$(time_of "$second")
    else
      b=$(time_of "$second")
      a=$(time_of "$first")
    fi
    echo "$a $b" >>"$out"
  done
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
