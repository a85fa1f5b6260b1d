# shellcheck shell=bash
# Shared by the fault tests, which source it: a scratch folder, a tally of
# failed checks, and the dialogue the program must write for a number.
#
# The expected dialogue is worked out here on its own, in UTF-8; the
# program's output, Shift_JIS through a file or pipe, is converted with
# iconv before it is compared. The pairs come from trial division in awk
# (whose numbers are doubles, exact far beyond 32 bits).

set -u
export LC_ALL=C

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

pass() { echo "ok: $*"; }

# repeated CHARACTER COUNT: COUNT copies of CHARACTER.
repeated() { head -c "$2" /dev/zero | tr '\0' "$1"; }

# preload_setting LIBRARY: the setting, for env(1), that preloads LIBRARY
# into the program alone. Under qemu-user (ZORKAM_EMULATOR, set by the
# build) qemu hands it to the guest: the host's loader, which starts the
# launcher and qemu, would refuse the foreign library on standard error.
preload_setting() {
  case ${ZORKAM_EMULATOR:-} in
  qemu-*) echo "QEMU_SET_ENV=LD_PRELOAD=$1" ;;
  *) echo "LD_PRELOAD=$1" ;;
  esac
}

# Ends the test: status 1 when any check failed.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  exit 0
}

# shellcheck source=tests/expected_texts.sh
. "$(dirname "${BASH_SOURCE[0]}")/../expected_texts.sh"

# check_dialogue NAME OUTPUT_FILE STATUS NUMBER [verbose]: the run ended
# with status 0 and wrote exactly the dialogue for NUMBER in Shift_JIS. The
# elapsed time may read 1 second when the analysis crossed a clock tick.
check_dialogue() {
  local name=$1 output=$2 status=$3 number=$4 verbose=${5:-}
  if [ "$status" -ne 0 ]; then
    fail "$name: exit status $status, expected 0"
    return
  fi
  if ! iconv -f SHIFT_JIS -t UTF-8 "$output" >"$output.utf8" 2>/dev/null; then
    fail "$name: the output is not Shift_JIS"
    return
  fi
  sed -i "s/$(text elapsed_line 1)/$(text elapsed_line 0)/" "$output.utf8"
  expected_dialogue "$number" "$verbose" >"$work/expected"
  if ! cmp -s "$output.utf8" "$work/expected"; then
    fail "$name: not the dialogue for $number"
    diff "$work/expected" "$output.utf8" | head -n 10 | cut -c 1-200 >&2
    return
  fi
  pass "$name: the dialogue for $number"
}

# check_failed_run NAME STATUS STDERR_FILE: the run did not report success:
# it died of SIGPIPE (141 from the shell), or ended with status 1 and one
# line on standard error. A hang, stopped by timeout, shows as 124.
check_failed_run() {
  local name=$1 status=$2 errors=$3
  if [ "$status" -eq 141 ]; then
    pass "$name: ended by SIGPIPE"
  elif [ "$status" -ne 1 ]; then
    fail "$name: exit status $status, expected 1 or death by SIGPIPE"
  elif [ "$(wc -l <"$errors")" -ne 1 ] || [ "$(wc -c <"$errors")" -lt 2 ] ||
    [ "$(tail -c 1 "$errors" | od -An -c | tr -d ' ')" != '\n' ]; then
    fail "$name: standard error is not one line:"
    head -c 500 "$errors" >&2
  else
    pass "$name: status 1, $(cat "$errors")"
  fi
}
