#!/usr/bin/env bash
# Checks the files of a release that tools/release.sh made:
# - the folder holds the nine packages, both zips, the source archive and
#   SHA256SUMS under the names of one version, the names that the source's
#   README gives, and SHA256SUMS gives the sum of every other file;
# - the source archive, unpacked in an empty folder where git finds no
#   repository, builds and passes the README's two set-up commands (build
#   and run; build and test);
# - each package is lintian clean; its Depends is a plain libc6 (>= ...),
#   as the native amd64 package's; every entry has debian/changelog's date;
#   and its program, taken out with dpkg-deb -x, is one for its
#   architecture's machine and writes amd64's bytes, under qemu where
#   cmake/debian-architectures.txt says so, for 12, 7, -1, abc and -s 12,
#   the elapsed-time line aside.
#
# Usage: tools/check_release.sh [FOLDER]   (by default build-release)
set -euo pipefail
# A FOLDER given is named from where the script was started.
release=
if [ $# -gt 0 ]; then release=$(cd "$1" && pwd); fi
cd "$(dirname "$0")/.."
checkout=$PWD
release=${release:-$checkout/build-release}
# shellcheck source=tests/support/expected_texts.sh
. tests/support/expected_texts.sh
# shellcheck source=tools/cross_tools.sh
. tools/cross_tools.sh

work=$checkout/build-release-check
rm -rf "$work"
mkdir -p "$work"
status=0
pass() { echo "ok: $*"; }
fail() {
  echo "FAIL: $*" >&2
  status=1
}
stop() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $* (at $SECONDS s)"; }

# --- The names: one version, the source archive's; a trial's names carry
# VERSION-trial. The source's own build confirms it below.
archives=$(cd "$release" && find . -maxdepth 1 -name 'zorkam-*.tar.gz' -printf '%P\n')
[ "$(wc -w <<<"$archives")" = 1 ] || stop "not one source archive zorkam-*.tar.gz in $release: $archives"
label=${archives#zorkam-}
label=${label%.tar.gz}
version=${label%-trial}
# "ARCH TRIPLE PROCESSOR QEMU" of each package's architecture.
architectures=$(release_architectures)

# The source archive, unpacked where no .git is found above it: one folder,
# the tree.
mkdir "$work/source"
tar -x -C "$work/source" -f "$release/$archives"
source=$work/source/zorkam-$label
top=$(find "$work/source" -mindepth 1 -maxdepth 1 -printf '%P\n')
if [ "$top" != "zorkam-$label" ]; then
  stop "$archives: holds $(xargs <<<"$top"), not the one folder zorkam-$label"
elif [ -e "$source/.git" ]; then
  fail "$archives: holds .git"
else
  pass "$archives: the tree in zorkam-$label/, without .git"
fi

# --- Every file, and SHA256SUMS.
step "the files"
expected=$(
  while read -r arch _; do echo "zorkam_${label}_$arch.deb"; done <<<"$architectures"
  printf '%s\n' "zorkam-$label-windows-x86_64.zip" "zorkam-$label-web.zip" "zorkam-$label.tar.gz"
)
expected=$(LC_ALL=C sort <<<"$expected")
present=$(cd "$release" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort)
if [ "$present" != "$(LC_ALL=C sort <<<"$expected"$'\nSHA256SUMS')" ]; then
  fail "files: $(xargs <<<"$present"), expected $(xargs <<<"$expected") SHA256SUMS"
else
  pass "files: $(wc -l <<<"$expected") and SHA256SUMS"
fi
if [ "$(awk '{ print $2 }' "$release/SHA256SUMS")" != "$expected" ]; then
  fail "SHA256SUMS: names $(awk '{ print $2 }' "$release/SHA256SUMS" | xargs)"
elif (cd "$release" && sha256sum --quiet --strict -c SHA256SUMS); then
  pass "SHA256SUMS: the sum of every file, in the order of the names"
else
  fail "SHA256SUMS: a sum that is not its file's"
fi

# The source's README names the downloads to a user: every file's name (a
# package's with <arch>, a trial's without -trial) must be one it gives.
unnamed=$(printf '%s\n' "$expected" SHA256SUMS | sed -e "s/$label/$version/" -e 's/_[^_]*\.deb$/_<arch>.deb/' |
  sort -u | while IFS= read -r name; do grep -qF -- "$name" "$source/README.md" || echo "$name"; done)
if [ -n "$unnamed" ]; then
  fail "README.md does not name $(xargs <<<"$unnamed")"
else
  pass "README.md names every file of the release"
fi

# --- The packages.
step "the packages"
debs=()
while read -r arch _; do debs+=("$release/zorkam_${label}_$arch.deb"); done <<<"$architectures"
if lintian --pedantic --display-info --fail-on error,warning,info,pedantic "${debs[@]}" \
  >"$work/lintian" 2>&1; then
  pass "lintian: no tag on any of the ${#debs[@]} packages (--pedantic --display-info)"
else
  cat "$work/lintian" >&2
  fail "lintian: the tags above"
fi

date=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)
date_shown=$(TZ=UTC date -d "@$date" '+%F %T')
native_depends=$(dpkg-deb -f "$release/zorkam_${label}_amd64.deb" Depends)
plain_libc6='^libc6 \(>= [0-9.]+\)$'
[[ $native_depends =~ $plain_libc6 ]] ||
  fail "amd64: Depends: $native_depends, not one libc6 (>= VERSION)"

# machine_of PROCESSOR: the Machine of readelf -h for CMake's processor
# (cmake/elf_machine.cmake).
cat >"$work/machine.cmake" <<'EOF'
include(${ELF_MACHINE})
zorkam_elf_machine(machine)
message("${machine}")
EOF
machine_of() {
  cmake -DCMAKE_CROSSCOMPILING=ON -DCMAKE_SYSTEM_PROCESSOR="$1" \
    -DELF_MACHINE="$checkout/cmake/elf_machine.cmake" -P "$work/machine.cmake" 2>&1
}

# run_program OUTPUT PROGRAM...: the program's output for each input, at
# most 64 KB each, one after the other in OUTPUT, each followed by its exit
# status, the elapsed-time lines at 0 seconds whatever count they show: the
# clock is real, and qemu on a busy machine is slow.
inputs=(12 7 -1 abc)
run_program() {
  local output=$1 input option code
  shift
  for input in "${inputs[@]}" "-s 12"; do
    echo "== $input"
    option=()
    [ "$input" != "-s 12" ] || { option=(-s) && input=12; }
    printf '%s\n\n' "$input" |
      { code=0 && timeout 60 "$@" "${option[@]}" || code=$?; printf '\nstatus %d\n' "$code"; } |
      head -c 65536
  done >"$output"
  with_any_elapsed_zero "$output"
}

# The targets' C libraries for qemu -L, all in one download where they are
# not unpacked yet.
mapfile -t under_qemu < <(awk '$4 != "-" { print $1 }' <<<"$architectures")
unpack_target_libcs "${under_qemu[@]}"

while read -r arch _ processor qemu; do
  deb=$release/zorkam_${label}_$arch.deb
  name=$(basename "$deb")
  fields=$(dpkg-deb -f "$deb" Package Version Architecture | xargs)
  depends=$(dpkg-deb -f "$deb" Depends)
  if [ "$fields" != "Package: zorkam Version: $version Architecture: $arch" ]; then
    fail "$name: $fields"
  elif [ "$depends" != "$native_depends" ]; then
    fail "$name: Depends: $depends, not amd64's $native_depends"
  else
    pass "$name: zorkam $version for $arch, Depends: $depends"
  fi

  times=$( (dpkg-deb --fsys-tarfile "$deb" && dpkg-deb --ctrl-tarfile "$deb") |
    TZ=UTC tar -t -v --full-time -i -f - | awk '{ print $4, $5 }' | sort -u)
  if [ "$times" != "$date_shown" ]; then
    fail "$name: entries dated $(xargs <<<"$times"), not debian/changelog's $date_shown"
  else
    pass "$name: every entry dated $date_shown, as debian/changelog"
  fi

  unpacked=$work/deb-$arch
  dpkg-deb -x "$deb" "$unpacked"
  program=$unpacked/usr/bin/zorkam
  machine=$(machine_of "$processor")
  if [ "$qemu" = - ]; then
    run_program "$work/output-$arch" "$program"
  else
    run_program "$work/output-$arch" "$qemu" -L "$(target_libc "$arch")" "$program"
  fi
  if ! bash tests/machine_type.sh "$program" "$machine" >"$work/machine-$arch" 2>&1; then
    fail "$name: $(cat "$work/machine-$arch")"
  elif [ "$arch" = amd64 ] && [ "$(grep -a -c '^status 0$' "$work/output-$arch")" != $((${#inputs[@]} + 1)) ]; then
    fail "amd64: a run failed: $(grep -a -e '^status' -e '^== ' "$work/output-$arch" | xargs)"
  elif ! cmp -s "$work/output-amd64" "$work/output-$arch"; then
    diff <(iconv -c -f SHIFT_JIS -t UTF-8 "$work/output-amd64") \
      <(iconv -c -f SHIFT_JIS -t UTF-8 "$work/output-$arch") | head -n 40 >&2 || true
    fail "$name: the program's output differs from amd64's (above)"
  else
    pass "$name: the program is one for $machine and writes amd64's bytes for ${inputs[*]} and -s 12"
  fi
done <<<"$architectures"

# --- The README's two set-up commands in the unpacked source.
step "the source archive built and tested"
export GIT_CEILING_DIRECTORIES=$work/source
mapfile -t setup < <(sed -n 's/^    \(cmake -S \. -B build .*\)/\1/p' "$source/README.md")
[ "${#setup[@]}" = 2 ] || stop "the README's set-up commands: ${#setup[@]} lines \"cmake -S . -B build ...\", not 2"
# The first builds and runs the program: the dialogue for 12 ends its output.
if ! (cd "$source" && printf '12\n\n' | timeout 600 bash -c "${setup[0]}" 2>&1 | head -c 1000000) \
  >"$work/setup-run"; then
  tail -n 30 "$work/setup-run" >&2
  fail "the README's first command failed in the unpacked source: ${setup[0]}"
elif [[ "$(iconv -f SHIFT_JIS -t UTF-8 "$work/setup-run" | utf8_with_elapsed_zero)" != *"$(expected_dialogue 12)" ]]; then
  tail -n 20 "$work/setup-run" >&2
  fail "the README's first command in the unpacked source does not end in the dialogue for 12"
else
  pass "the unpacked source builds and runs the program: ${setup[0]}"
fi
if ! (cd "$source" && timeout 1200 bash -c "${setup[1]}" </dev/null >"$work/setup-test" 2>&1); then
  tail -n 40 "$work/setup-test" >&2
  fail "the README's second command failed in the unpacked source: ${setup[1]}"
else
  pass "the unpacked source builds and passes every test: $(grep -E '^[0-9]+% tests passed' "$work/setup-test")"
fi
# The version of project() as that build read it.
built=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$source/build/CMakeCache.txt" 2>/dev/null || true)
if [ "$built" != "$version" ]; then
  fail "names: of version $version, but the source's project() says ${built:-nothing}"
else
  pass "names: of version $version, project()'s in the source"
fi

step "done"
exit "$status"
