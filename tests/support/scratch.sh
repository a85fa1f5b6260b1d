# shellcheck shell=bash
# Where a test script writes, and how much: source it. A fault that makes
# the program write without end (dots that never stop) must fail its test
# at a bound, not fill the disk, and what a test killed at its time limit
# wrote must not stay behind where nothing removes it.
#
# work: the test's own folder, ZORKAM_SCRATCH, which tests/CMakeLists.txt
# sets to one in the build for every shell test (tools/windows/ci.sh for
# the Windows tests). It is emptied first of what an earlier run, killed,
# left there, and removed when the script ends (scratch_remove, which a
# script that sets its own EXIT trap calls there). A script run by hand
# without it takes a new folder in the system's temporary folder.
#
# bounded BYTES COMMAND...: runs COMMAND with every file written meanwhile,
# by the program, by a reader of its pipe or by the script, held below a
# bound just above BYTES, the most that the case can write. The bound is a
# soft limit on file sizes (ulimit -f, in KiB), with SIGXFSZ ignored from
# here on, so that a write past it fails with EFBIG: the program reports
# "File too large" and ends, as does a cat, and no signal kills either or
# dumps core. A pipe itself is not bounded; what its reader writes is.
#
# bound_set BYTES, bound_lift: the same bound set from here on, and lifted
# again; for a run whose status a subshell reports.
#
# past_bound NAME FILE...: after a bounded run, fails the check NAME in one
# line (with the caller's fail) when one of the files reached the bound.

if [ -n "${ZORKAM_SCRATCH:-}" ]; then
  work=$ZORKAM_SCRATCH
  rm -rf -- "$work"
  mkdir -p -- "$work"
else
  work=$(mktemp -d)
fi
# The folders that scratch_remove removes; a script may add its own.
scratch_folders=("$work")
scratch_remove() { rm -rf -- "${scratch_folders[@]}"; }
trap scratch_remove EXIT

trap '' XFSZ
ulimit -S -c 0
scratch_file_limit=$(ulimit -S -f)
bound_bytes=

bound_set() {
  local blocks=$(($1 / 1024 + 1))
  bound_bytes=$((blocks * 1024))
  ulimit -S -f "$blocks"
}
bound_lift() { ulimit -S -f "$scratch_file_limit"; }
bounded() {
  bound_set "$1"
  shift
  "$@"
  bounded_status=$?
  bound_lift
  return "$bounded_status"
}

past_bound() {
  local name=$1 file
  shift
  for file in "$@"; do
    if [ -f "$file" ] && [ "$(wc -c <"$file")" -ge "${bound_bytes:?no bounded run}" ]; then
      fail "$name: $(basename "$file") reached $bound_bytes bytes, the bound of this case," \
        "and was cut there: the run wrote more than the case can"
      return 0
    fi
  done
  return 1
}
