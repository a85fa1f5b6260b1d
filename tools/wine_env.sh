# shellcheck shell=bash
# Prepares wine to run the Windows program headless and reliably; source it,
# and call wine_env_teardown when done:
#
#   . tools/wine_env.sh && trap wine_env_teardown EXIT
#
# Scripts that need wine source it themselves unless ZORKAM_WINE_READY is
# set, as it is once this has run.
#
# It uses a prefix of its own (WINEPREFIX, by default build-wine/ in the
# checkout), created with `wineboot -i` on first use, and keeps one wine
# server up until the teardown. A server that wine starts by itself exits
# when idle, and a run that starts while it shuts down fails ("recvmsg:
# Connection reset by peer"). Right after a boot, console reads stall for
# seconds; a restart of the server and one run before the tests avoid it.

export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-wine}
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

wine_env_prepare() {
  mkdir -p "$WINEPREFIX"
  # Fails only when a server of this prefix is up already, which then stays.
  wineserver -p 2>/dev/null || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating the prefix $WINEPREFIX (log: $WINEPREFIX/wineboot.log)" >&2
    wineboot -i >"$WINEPREFIX/wineboot.log" 2>&1
    wine_env_restart_server
  fi
  wine cmd /c exit 0 </dev/null >/dev/null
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
