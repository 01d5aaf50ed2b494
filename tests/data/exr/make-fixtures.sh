#!/usr/bin/env bash
# Writes the OpenEXR fixtures. ../hdr/source.pfm is the picture; the Python
# writer of ../float_source.py writes uncompressed scanline files (half RGB,
# half RGBA, half Y, float RGB, and one whose data window does not start at
# the origin), and OpenEXR's own exrmaketiled turns them into tiled files of
# 8 x 8 tiles in each of the library's compressions, one with mipmap levels.
# exrheader prints what each file holds.
set -euo pipefail
cd "$(dirname "$0")"
python3 - <<'PY'
import sys
sys.path.insert(0, "..")
import float_source as f
rows = f.pixels()
rgb = [("R", lambda p: p[0]), ("G", lambda p: p[1]), ("B", lambda p: p[2])]
f.write_exr("rgb-half.exr", rows, rgb, "half")
f.write_exr("rgb-float.exr", rows, rgb, "float")
f.write_exr("rgba-half.exr", rows, rgb + [("A", lambda p: 0.5)], "half")
f.write_exr("rgb-float-offset.exr", rows, rgb, "float", origin=(-4, 7))
# Luminance alone: the green channel, so that it can be checked as grey.
f.write_exr("y-half.exr", rows, [("Y", lambda p: p[1])], "half")
PY
for z in none rle zip piz pxr24 b44 dwaa; do
  exrmaketiled -t 8 8 -z "$z" rgb-half.exr "tiled-half-$z.exr"
done
for z in zip piz; do
  exrmaketiled -t 8 8 -z "$z" rgb-float.exr "tiled-float-$z.exr"
done
exrmaketiled -m -t 8 8 -z zip rgb-half.exr tiled-half-mipmap.exr
for file in *.exr; do
  printf "%s: %s\n" "$file" "$(exrheader "$file" | grep -E "compression|, (16|32)-bit|tiles \(|mode" | tr -s " \n" " ")"
done
