# shellcheck shell=bash
# Prepares wine to run the Windows program headless and reliably; source it,
# and call wine_env_teardown when done:
#
#   . tools/windows/wine_env.sh && trap wine_env_teardown EXIT
#
# Scripts that need wine source it themselves unless ZORKAM_WINE_READY is
# set, as it is once this has run.
#
# It uses a prefix of its own (WINEPREFIX, by default build-wine/ in the
# checkout, see wine_env_own_prefix), created with `wineboot -i` on first
# use, and keeps one wine server up until the teardown. A server that wine
# starts by itself exits when idle, and a run that starts while it shuts
# down fails ("recvmsg: Connection reset by peer"). Without wine64-preloader
# a run now and then cannot map the shared user data (c0000018) and exits
# with 1 and no output: the library loader had put something at its fixed
# address. Right after a boot, console reads stall for seconds; a restart
# of the server and one run before the tests avoid it.

# A prefix takes about 700 MB, wine copying its DLLs into it (bench/README.md,
# The checks' times).
wine_env_prefix_kib=$((760 * 1024))

# wine_env_free_kib DIRECTORY: the room left on its file system, in KiB.
wine_env_free_kib() { df -Pk "$1" | awk 'NR == 2 { print $4 }'; }

# A prefix given in WINEPREFIX is used as it is. Otherwise the checkout has
# its own in build-wine/, or, where its disk lacks the room and the memory
# file system has it, in /dev/shm; only such a prefix of its own is ever
# deleted and made again.
wine_env_own_prefix() {
  local checkout
  checkout=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  local on_disk=$checkout/build-wine
  local in_memory
  in_memory=/dev/shm/zorkam-wine-$(id -u)-$(printf '%s' "$checkout" | cksum | cut -d ' ' -f 1)
  if [ -f "$on_disk/zorkam-prefix-ready" ]; then
    echo "$on_disk"
  elif [ -f "$in_memory/zorkam-prefix-ready" ]; then
    echo "$in_memory"
  elif [ "$(wine_env_free_kib "$checkout")" -lt "$wine_env_prefix_kib" ] && [ -d /dev/shm ] &&
    [ "$(wine_env_free_kib /dev/shm)" -ge "$wine_env_prefix_kib" ]; then
    echo "$in_memory"
  else
    echo "$on_disk"
  fi
}

if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=$(wine_env_own_prefix)
  wine_env_prefix_is_own=1
fi
export WINEPREFIX
# Without these, every run notes on standard error that wine32 is missing,
# and a new prefix asks to install Mono and Gecko.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

wine_env_restart_server() {
  wineserver -k 2>/dev/null || true
  wineserver -w
  wineserver -p
}

# wine_env_failure WHAT: says why wine cannot be used here, with the last
# lines of the prefix's boot log and the room left where the prefix lies,
# since a full disk is what most often breaks the boot (wine then exits
# with 53, a DLL it could not write or find).
wine_env_failure() {
  echo "wine: $1" >&2
  if [ -f "$WINEPREFIX/wineboot.log" ]; then
    echo "wine: the last lines of $WINEPREFIX/wineboot.log:" >&2
    tail -n 20 "$WINEPREFIX/wineboot.log" >&2
  fi
  df -h "$WINEPREFIX" >&2 || true
  wineserver -k 2>/dev/null || true
  return 1
}

wine_env_prepare() {
  if [ -x /usr/lib/wine/wine64 ] && [ ! -x /usr/lib/wine/wine64-preloader ]; then
    echo "wine: wine64-preloader is not installed; about 1 run in 5,000 will fail to start" >&2
  fi
  mkdir -p "$WINEPREFIX"
  # The stamp is written once a boot has gone through; the checkout's own
  # prefix without it was left half made (a full disk, say), and is made
  # again.
  if [ -n "${wine_env_prefix_is_own:-}" ] && [ ! -f "$WINEPREFIX/zorkam-prefix-ready" ]; then
    wine_env_teardown
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
  fi
  # Fails only when a server of this prefix is up already, which then stays.
  wineserver -p 2>/dev/null || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    local free
    free=$(wine_env_free_kib "$WINEPREFIX")
    if [ "$free" -lt "$wine_env_prefix_kib" ]; then
      wine_env_failure "a prefix needs $((wine_env_prefix_kib / 1024)) MB, and $((free / 1024)) MB are free at $WINEPREFIX"
      return 1
    fi
    echo "wine: creating the prefix $WINEPREFIX (log: $WINEPREFIX/wineboot.log)" >&2
    local status=0
    wineboot -i >"$WINEPREFIX/wineboot.log" 2>&1 || status=$?
    if [ "$status" != 0 ]; then
      wine_env_failure "wineboot -i failed with status $status"
      return 1
    fi
    wine_env_restart_server
    touch "$WINEPREFIX/zorkam-prefix-ready"
  fi
  local status=0
  wine cmd /c exit 0 </dev/null >/dev/null || status=$?
  if [ "$status" != 0 ]; then
    wine_env_failure "wine could not run its own cmd.exe (status $status)"
    return 1
  fi
}

# Stops the server and every wine process of the prefix. Call it before the
# prefix is deleted: a server whose prefix has gone is no longer found.
wine_env_teardown() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  unset ZORKAM_WINE_READY
}

wine_env_prepare
export ZORKAM_WINE_READY=1
