#!/usr/bin/env bash
# The output window at 512 x 512 and 640 x 480, as the X server sees it.
[ -n "${LUMIVEX_UNDER_XVFB:-}" ] || exec "$(dirname "$0")/with-xvfb.sh" env LUMIVEX_UNDER_XVFB=1 bash "$0" "$@"
source "$(dirname "$0")/drive-lib.sh"
start_probe window
win=$(wait_window '^Lumivex probe 512$')
check_size "$win" 512 512
check_pixel "$win" 256 256 255,0,0
check_pixel "$win" 3 3 51,102,153
# Icon 103 of the class, both sizes, as the window manager is given them.
check_icon "$win" 16 5 7
check_icon "$win" 32 0 0
check_icon "$win" 32 20 11
send_close "$win"
wait_window '^Lumivex probe 640$' >/dev/null
check_size "$win" 640 480
# GetWindowRect places the window where the X server has it.
where=$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x "," y}')
grep -qx "outer $where 640x480" "$probe_log" || fail "GetWindowRect is not at $where: $(grep outer "$probe_log")"
# A sizing frame: the window manager is told the user may resize it.
hints=$(xprop -id "$win" WM_NORMAL_HINTS)
echo "$hints" | grep -q "minimum size: 1 by 1" && ! echo "$hints" | grep -q "maximum size" ||
  fail "size hints fix the size: $hints"
check_pixel "$win" 320 240 0,255,0
check_pixel "$win" 636 476 51,102,153
# The screen as the program measured it at the start: the X server's size,
# 32 bits per pixel for depth 24.
grep -qx "screen $(xdpyinfo | awk '/dimensions:/ {print $2}')x32" "$probe_log" || fail "screen size"
if command -v xrandr >/dev/null; then
  xrandr --fb 1024x768 >/dev/null 2>&1  # Xvfb resizes though it refuses the CRTC
  wait_window '^Lumivex probe display 1024x768x32$' >/dev/null
else
  echo "xrandr is missing: WM_DISPLAYCHANGE not tried"
fi
send_close "$win"
finish_probe
