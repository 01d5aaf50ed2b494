#!/usr/bin/env bash
# Writes the JPEG fixtures with ImageMagick, and with libjpeg-turbo's own
# tools for what ImageMagick does not make (arithmetic coding, restart
# markers), from the shared 17 x 13 colour picture and a grey one. The
# reference of each file is ImageMagick's own decode of it (decoded-*.ppm),
# which the loader must match within 2 levels.
set -euo pipefail
cd "$(dirname "$0")"
im=/usr/bin/convert

python3 ../source_pictures.py
python3 - <<'PY'
W, H = 17, 13
out = bytearray(b"P6\n%d %d\n255\n" % (W, H))
for y in range(H):
    for x in range(W):
        v = (x * 15 + y * 7) % 256
        out += bytes((v, v, v))
open("source-grey.ppm", "wb").write(out)
PY
w() { $im "$1" -strip -quality 90 "${@:3}" "$2"; }

w source.ppm baseline-420.jpg -sampling-factor 2x2
w source.ppm baseline-422.jpg -sampling-factor 2x1
w source.ppm baseline-444.jpg -sampling-factor 1x1
w source.ppm progressive-420.jpg -sampling-factor 2x2 -interlace JPEG
w source-grey.ppm grey.jpg -colorspace gray
w source-grey.ppm grey-progressive.jpg -colorspace gray -interlace JPEG
# Adobe-style CMYK, its samples stored inverted.
w source.ppm cmyk.jpg -colorspace CMYK
w source.ppm cmyk-progressive.jpg -colorspace CMYK -interlace JPEG
# libjpeg-turbo's tools: arithmetic coding (baseline and progressive) and a
# restart marker after every MCU row.
jpegtran -arithmetic baseline-420.jpg > arithmetic.jpg
jpegtran -arithmetic -progressive baseline-444.jpg > arithmetic-progressive.jpg
cjpeg -quality 90 -restart 1 source.ppm > restart.jpg
# An EXIF orientation tag ("rotate 90") that the loader must not apply: the
# baseline file with an APP1 segment put after its SOI marker.
python3 - <<'PY'
import struct
tiff = b"II*\x00" + struct.pack("<I", 8) + struct.pack("<H", 1)
tiff += struct.pack("<HHII", 0x0112, 3, 1, 6) + struct.pack("<I", 0)
app1 = b"Exif\x00\x00" + tiff
jpeg = open("baseline-444.jpg", "rb").read()
open("exif-rotated.jpg", "wb").write(jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + jpeg[2:])
PY

for f in *.jpg; do
  $im "$f" -colorspace sRGB -depth 8 "decoded-${f%.jpg}.ppm"
done
identify -format '%f: %[colorspace] %[jpeg:sampling-factor] %[interlace]\n' *.jpg
