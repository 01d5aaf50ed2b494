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
check_pixel "$win" 320 240 0,255,0
check_pixel "$win" 636 476 51,102,153
send_close "$win"
finish_probe
