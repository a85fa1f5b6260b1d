# shellcheck shell=bash
# Shared by the fault tests, which source it: a scratch folder, a tally of
# failed checks, the checks of a run against the dialogue the program must
# write for a number, and the setting up of the program's surroundings (a
# pipe without a reader, a library preloaded in place of the C library's
# calls).
#
# The expected dialogue comes from tests/expected_texts.sh, which works it
# out on its own, in UTF-8, with the pairs from trial division in awk; the
# program's output, Shift_JIS through a file or pipe, is converted with
# iconv before it is compared.

set -u
export LC_ALL=C
# A library the caller preloads (libfaketime, say) could take a descriptor
# a test leaves closed, or stand in for calls a test counts on: the program
# runs with no preload but a test's own.
unset LD_PRELOAD

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

pass() { echo "ok: $*"; }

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

# pipe_without_reader FD: opens descriptor FD for writing on a pipe whose
# reader's end was opened and closed again before the program starts, so
# that no write to FD can ever succeed.
pipe_without_reader() {
  local reader
  mkfifo "$work/pipe_without_reader_$1"
  # Held open for reading meanwhile, so that opening the writer's end does
  # not wait for a reader.
  exec {reader}<>"$work/pipe_without_reader_$1"
  eval "exec $1>\"\$work/pipe_without_reader_$1\""
  exec {reader}<&-
}

# preloadable LIBRARY: a path to LIBRARY that LD_PRELOAD can name. It splits
# its value at blanks and colons, and has no quoting (QEMU_SET_ENV splits at
# commas): a library in a folder such as "my projects" is reached through a
# link in the scratch folder.
preloadable() {
  local link
  link=$work/preload/$(basename "$1")
  case $link in
    *[[:space:]:,]*)
      echo "cannot preload $1: LD_PRELOAD cannot name the scratch folder $work;" \
        "set TMPDIR to a folder without blanks, colons or commas" >&2
      exit 1
      ;;
  esac
  if [ ! -f "$1" ]; then
    echo "cannot preload $1: no such file" >&2
    exit 1
  fi
  mkdir -p "$work/preload"
  ln -sf "$(realpath "$1")" "$link"
  echo "$link"
}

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
  utf8_with_elapsed_zero "$output.utf8"
  expected_dialogue "$number" "$verbose" >"$work/expected"
  if ! cmp -s "$output.utf8" "$work/expected"; then
    fail "$name: not the dialogue for $number"
    diff "$work/expected" "$output.utf8" | head -n 10 | cut -c 1-200 >&2
    return
  fi
  pass "$name: the dialogue for $number"
}

# check_exact_failure NAME STATUS LINE: the run ended with status 1 and wrote
# exactly LINE, its line end included, on standard error ($work/errors).
check_exact_failure() {
  local name=$1 status=$2 line=$3
  printf '%s' "$line" >"$work/expected_errors"
  if [ "$status" -ne 1 ]; then
    fail "$name: exit status $status, expected 1"
  elif ! cmp -s "$work/expected_errors" "$work/errors"; then
    fail "$name: standard error is not the line \"${line%%[$'\r\n']*}\" with its line end:"
    od -c "$work/errors" | head -n 5 >&2
  else
    pass "$name: status 1, ${line%%[$'\r\n']*}"
  fi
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
