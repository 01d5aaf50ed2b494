#!/usr/bin/env bash
# The preview loop's shape, and the program losing and regaining the focus.
[ -n "${LUMIVEX_UNDER_XVFB:-}" ] || exec "$(dirname "$0")/with-xvfb.sh" env LUMIVEX_UNDER_XVFB=1 bash "$0" "$@"
source "$(dirname "$0")/drive-lib.sh"
start_probe nested-loop
gl=$(wait_window '^Lumivex probe rendering$')
xdotool windowfocus --sync "$gl" || fail "focus the GL window"
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
xdotool windowfocus --sync "$root" || fail "focus the root window"
wait_window '^Lumivex probe inactive$' >/dev/null
xdotool windowfocus --sync "$gl" || fail "focus the GL window again"
wait_window '^Lumivex probe active$' >/dev/null
send_close "$gl"
finish_probe
