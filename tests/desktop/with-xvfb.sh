#!/usr/bin/env bash
# Runs a command against a private Xvfb server and stops the server after it:
#   with-xvfb.sh COMMAND [ARGS...]
# Xvfb picks a free display itself (-displayfd), so parallel runs never meet.
# The command sees DISPLAY; its exit status is the script's. Screen size and
# depth come from LUMIVEX_XVFB_SCREEN (default 1280x1024x24).
set -u
screen=${LUMIVEX_XVFB_SCREEN:-1280x1024x24}
tmp=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

command -v Xvfb >/dev/null || { echo "with-xvfb: Xvfb is not installed" >&2; exit 2; }
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "$screen" 3>"$tmp/display" 2>"$tmp/xvfb.log" &
server=$!

display=""
for _ in $(seq 1 100); do
  display=$(head -n1 "$tmp/display" 2>/dev/null)
  [ -n "$display" ] && xdpyinfo -display ":$display" >/dev/null 2>&1 && break
  kill -0 "$server" 2>/dev/null || break
  display=""
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  cat "$tmp/xvfb.log" >&2
  exit 2
fi

DISPLAY=":$display" "$@"
