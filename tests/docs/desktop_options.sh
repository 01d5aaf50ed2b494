#!/usr/bin/env bash
# lumivex --help and --version answer without a display and exit 0; files
# handed over as a file manager does (the desktop entry's %F) do not stop
# the program from starting: it goes on to open the display.
#   desktop_options.sh LUMIVEX LUMIVEX_CLI
set -u
lumivex=$1
cli=$2
status=0
fail() { echo "FAIL: $*"; status=1; }
out=$(env -u DISPLAY "$lumivex" --help 2>&1); code=$?
[ $code -eq 0 ] || fail "--help exit $code: $out"
printf '%s\n' "$out" | grep -q '^usage: lumivex' || fail "--help printed: $out"
out=$(env -u DISPLAY "$lumivex" --version 2>&1); code=$?
[ $code -eq 0 ] || fail "--version exit $code: $out"
want="lumivex $("$cli" --version | sed 's/^lumivex-cli //')"
[ "$out" = "$want" ] || fail "--version printed '$out', expected '$want'"
err=$(env -u DISPLAY "$lumivex" sky_FR.tga "a face.png" 2>&1 > /dev/null); code=$?
[ $code -eq 1 ] && printf '%s\n' "$err" | grep -q 'cannot open the X display' ||
  fail "with files and no display: exit $code, '$err'"
[ $status -eq 0 ] && echo ok
exit $status
