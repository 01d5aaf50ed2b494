#!/usr/bin/env bash
# Writes the Radiance fixtures: source.pfm holds the picture (32-bit floats)
# they all decode to within RGBE's precision; ImageMagick's HDRI build writes
# the run-length form, the Python writer of ../float_source.py the flat form
# in all eight orientations the resolution line allows, and a picture 5
# pixels wide, which the format cannot run-length code.
set -euo pipefail
cd "$(dirname "$0")"
im=convert-im6.q16hdri
python3 - <<'PY'
import sys
sys.path.insert(0, "..")
import float_source as f
rows = f.pixels()
f.write_pfm("source.pfm", rows)
for name, orientation in [("top-down", "-Y +X"), ("bottom-up", "+Y +X"), ("right-left", "-Y -X"),
                          ("bottom-up-right-left", "+Y -X"), ("columns", "+X -Y"), ("columns-bottom-up", "+X +Y"),
                          ("columns-right-left", "-X -Y"), ("columns-right-left-bottom-up", "-X +Y")]:
    f.write_flat_rgbe("flat-%s.hdr" % name, rows, orientation)
narrow = [row[:5] for row in rows]
f.write_pfm("source-narrow.pfm", narrow)
f.write_flat_rgbe("flat-narrow.hdr", narrow, "-Y +X")
PY
$im source.pfm -compress RLE rle.hdr
# What each writer put in the resolution line and whether the scanlines are coded.
for file in *.hdr; do
  printf '%s: %s\n' "$file" "$(grep -a -m1 -E '^[-+][XY] ' "$file")"
done
