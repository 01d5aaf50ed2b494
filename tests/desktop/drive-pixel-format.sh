#!/usr/bin/env bash
# Pixel formats need a display but no driving: the probe checks them itself.
[ -n "${LUMIVEX_UNDER_XVFB:-}" ] || exec "$(dirname "$0")/with-xvfb.sh" env LUMIVEX_UNDER_XVFB=1 bash "$0" "$@"
source "$(dirname "$0")/drive-lib.sh"
start_probe pixel-format
finish_probe
