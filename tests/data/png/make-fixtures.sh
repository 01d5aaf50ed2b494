#!/usr/bin/env bash
# Writes the PNG fixtures with ImageMagick from three 17 x 13 pictures: the
# shared colour picture (221 colours, so one palette holds it), a grey one
# and a two-level one. Each file must decode to its source picture exactly:
# 16-bit samples are the 8-bit ones times 257, alpha is not kept, and no
# gamma or colour profile is applied (palette8-trns.png is compared with its
# stored colours instead). The last line prints each file's
# colour type, bit depth and interlace method, to check what was written.
set -euo pipefail
cd "$(dirname "$0")"
im=/usr/bin/convert
# No dates or texts, so the files are the same every time.
w() { $im "$1" -strip "${@:3}" "$2"; }

python3 ../source_pictures.py
python3 - <<'PY'
W, H = 17, 13
def write(name, value):
    out = bytearray(b"P6\n%d %d\n255\n" % (W, H))
    for y in range(H):
        for x in range(W):
            v = value(x, y)
            out += bytes((v, v, v))
    open(name, "wb").write(out)
write("source-grey.ppm", lambda x, y: (x * 15 + y * 7) % 256)
write("source-bilevel.ppm", lambda x, y: 255 * ((x // 3 + y // 2) % 2))
PY
alpha=(-alpha on -channel A -fx '(i+j)%3*0.4' +channel)

w source.ppm rgb8.png -define png:color-type=2
w source.ppm rgba8.png "${alpha[@]}" -define png:color-type=6
w source.ppm rgb16.png -depth 16 -define png:bit-depth=16 -define png:color-type=2
w source.ppm rgba16.png "${alpha[@]}" -depth 16 -define png:bit-depth=16 -define png:color-type=6
w source.ppm palette8.png -define png:color-type=3
# Palette entries with transparency (tRNS): ImageMagick folds the transparent
# pixels into one entry, so the reference is its own decode with alpha off,
# the colours as stored.
$im source.ppm -strip -alpha on -channel A -fx '(i+j)%2' +channel PNG8:palette8-trns.png
$im palette8-trns.png -alpha off stored-palette8-trns.ppm
w source.ppm rgb8-interlaced.png -interlace PNG -define png:color-type=2
w source.ppm palette8-interlaced.png -interlace PNG -define png:color-type=3
w source-grey.ppm grey8.png -define png:color-type=0
w source-grey.ppm grey-alpha8.png "${alpha[@]}" -define png:color-type=4
w source-grey.ppm grey16.png -depth 16 -define png:bit-depth=16 -define png:color-type=0
w source-grey.ppm grey-alpha16-interlaced.png "${alpha[@]}" -depth 16 -define png:bit-depth=16 -interlace PNG -define png:color-type=4
w source-bilevel.ppm grey1.png -define png:color-type=0 -define png:bit-depth=1
w source-bilevel.ppm palette1.png -define png:color-type=3 -define png:bit-depth=1
# A gamma chunk that must not change the stored values.
w source.ppm rgb8-gamma.png -define png:color-type=2 -set gamma 1.0 -define png:include-chunk=gAMA

python3 - <<'PY'
import glob, struct
for name in sorted(glob.glob("*.png")):
    d = open(name, "rb").read()
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", d[16:29])
    chunks, i = [], 8
    while i + 8 <= len(d):
        (n,) = struct.unpack(">I", d[i:i + 4])
        chunks.append(d[i + 4:i + 8].decode())
        i += 12 + n
    print(f"{name}: colour type {colour}, depth {depth}, interlace {interlace}, {' '.join(chunks)}")
PY
