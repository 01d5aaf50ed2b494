#!/usr/bin/env bash
# Without an X display the program says so on one line and fails, before
# WinMain runs.
set -u
probe_exe=$1
out_dir=$2
mkdir -p "$out_dir"
for display in ":4242" ""; do
  if [ -n "$display" ]; then
    DISPLAY=$display "$probe_exe" >"$out_dir/no-display.out" 2>"$out_dir/no-display.err"
  else
    env -u DISPLAY "$probe_exe" >"$out_dir/no-display.out" 2>"$out_dir/no-display.err"
  fi
  status=$?
  [ "$status" -ne 0 ] && [ "$status" -lt 128 ] || { echo "FAIL: DISPLAY='$display' exit $status"; exit 1; }
  [ "$(wc -l <"$out_dir/no-display.err")" = 1 ] || { echo "FAIL: stderr is not one line"; cat "$out_dir/no-display.err"; exit 1; }
  grep -q "cannot open the X display" "$out_dir/no-display.err" || { echo "FAIL: message"; exit 1; }
  [ ! -s "$out_dir/no-display.out" ] || { echo "FAIL: WinMain ran"; exit 1; }
  cat "$out_dir/no-display.err"
done
echo PASS
