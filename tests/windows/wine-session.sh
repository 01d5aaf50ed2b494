#!/usr/bin/env bash
# Runs a command with a Wine prefix of the build folder and one persistent
# wineserver for its whole length:  wine-session.sh BUILD_DIR COMMAND [ARGS...]
# The prefix is made on first use, with Wine told not to let a window manager
# handle its windows (each close would stall) and not to open a crash dialog
# (it would block the run). Wine's helper processes start here, detached from
# the command's output, so a pipe reading that output ends with the command.
set -u
build=$(cd "$1" && pwd)
shift
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"  # no Mono or Gecko prompts

if [ ! -f "$WINEPREFIX/.lumivex-ready" ]; then
  rm -rf "$WINEPREFIX"
  wineboot --init </dev/null >/dev/null 2>&1 || { echo "wine-session: wineboot failed" >&2; exit 2; }
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.lumivex-ready"
fi

wineserver -p
trap 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null' EXIT
wine cmd /c exit </dev/null >/dev/null 2>&1
"$@"
