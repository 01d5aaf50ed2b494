#!/usr/bin/env bash
# Message boxes: found by title, owned by the focused window, dismissed with
# OK (a click, then Enter), while the GL window behind keeps painting.
[ -n "${LUMIVEX_UNDER_XVFB:-}" ] || exec "$(dirname "$0")/with-xvfb.sh" env LUMIVEX_UNDER_XVFB=1 bash "$0" "$@"
source "$(dirname "$0")/drive-lib.sh"
start_probe message-box
gl=$(wait_window '^Lumivex probe paint$')
xdotool windowfocus --sync "$gl" || fail "focus the GL window"
send_close "$gl"
box=$(wait_window '^Lumivex probe warning$')
xprop -id "$box" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$gl")" || fail "the box is not owned by the GL window"
screenshot message-box-warning.png
send_close "$gl"  # refused while the box is open
# Minimise and restore the GL window under the box: it must be repainted.
xdotool windowunmap --sync "$gl" && xdotool windowmap --sync "$gl" || fail "unmap and map"
wait_window '^Lumivex probe painted$' >/dev/null
eval "$(xdotool getwindowgeometry --shell "$box")"
[ "$WIDTH" -le 640 ] || fail "the box is $WIDTH wide: the long path was not broken"
xdotool mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 29)) click 1 || fail "click OK"
box=$(wait_window '^Lumivex probe error$')
screenshot message-box-error.png
xdotool windowfocus --sync "$box" && xdotool key Return || fail "Enter on the error box"
wait_window '^Lumivex probe boxes done$' >/dev/null
send_close "$gl"
finish_probe
