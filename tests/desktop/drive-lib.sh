# Shared steps of the desktop drivers (sourced). Each driver runs the probe
# in the background under Xvfb, acts on its windows with xdotool and checks
# what it sees; the probe checks the rest and prints PASS or FAIL.
set -u
probe_exe=$1
out_dir=$2
mkdir -p "$out_dir"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
probe_pid=""
probe_log=""

fail() {
  echo "FAIL: $*" >&2
  [ -n "$probe_log" ] && sed 's/^/probe: /' "$probe_log" >&2
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null
  exit 1
}

start_probe() {
  probe_log="$out_dir/$1.log"
  LUMIVEX_PROBE=$1 "$probe_exe" >"$probe_log" 2>&1 &
  probe_pid=$!
}

# Prints the id of the visible window whose caption matches; fails after 20 s.
wait_window() {
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1)
  [ -n "$id" ] || fail "no visible window named /$1/"
  echo "$id"
}

send_close() {
  LUMIVEX_PROBE=send-close LUMIVEX_PROBE_WINDOW=$1 "$probe_exe" >/dev/null || fail "send-close $1"
}

check_size() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  [ "$WIDTH" = "$2" ] && [ "$HEIGHT" = "$3" ] || fail "window $1 is ${WIDTH}x${HEIGHT}, want $2x$3"
}

# The colour at x,y of a picture as ImageMagick reads it (a file, or xwd:-
# for standard input), as r,g,b.
file_pixel() {
  /usr/bin/convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
    sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# The colour the X server shows at x,y of the window.
pixel_of() {
  xwd -id "$1" -silent | file_pixel xwd:- "$2" "$3"
}

check_pixel() {
  local seen
  seen=$(pixel_of "$1" "$2" "$3")
  [ "$seen" = "$4" ] || fail "window $1 shows $seen at $2,$3, want $4"
}

screenshot() {
  xwd -root -silent | /usr/bin/convert xwd:- "$out_dir/$1" || fail "screenshot $1"
}

# Waits (at most 20 s) for the probe to end and wants exit 0 and PASS.
finish_probe() {
  local status
  for _ in $(seq 1 200); do
    kill -0 "$probe_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$probe_pid" 2>/dev/null && fail "the probe did not end"
  wait "$probe_pid"
  status=$?
  grep -qx PASS "$probe_log" && [ "$status" = 0 ] || fail "probe exit $status"
  cat "$probe_log"
}

# The colour at x,y of the size x size picture in the window's _NET_WM_ICON.
icon_pixel() {
  xprop -id "$1" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //; s/,//g' |
    awk -v size="$2" -v x="$3" -v y="$4" '{
      i = 1
      while (i < NF) {
        w = $i; h = $(i + 1)
        if (w == size && h == size) {
          v = $(i + 2 + y * w + x)
          printf "%d,%d,%d\n", int(v / 65536) % 256, int(v / 256) % 256, v % 256
          exit
        }
        i += 2 + w * h
      }
    }'
}

check_icon() {
  local size=$2 x=$3 y=$4 seen want
  seen=$(icon_pixel "$1" "$size" "$x" "$y")
  want=$(file_pixel "$here/../../resources/icon_103_$size.bmp" "$x" "$y")
  [ -n "$want" ] && [ "$seen" = "$want" ] || fail "icon $size at $x,$y is '$seen', want '$want'"
}
