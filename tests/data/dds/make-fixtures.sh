#!/usr/bin/env bash
# Rebuilds the DDS fixtures from source.ppm with ImageMagick.
# source.ppm itself was drawn with:
#   convert -size 16x16 gradient:'#ff2000-#0030ff' \( -size 16x16 gradient:'#00ff40-#ffff00' -rotate 90 \) \
#     -compose multiply -composite -fill '#ffffff' -draw 'rectangle 2,2 5,5' \
#     -fill '#10a0c0' -draw 'circle 11,11 13,13' -depth 8 source.ppm
set -euo pipefail
cd "$(dirname "$0")"
dds() { convert "$1" -define dds:compression="$2" -define dds:mipmaps="$3" "$4"; }
# A 10 x 6 crop: neither side a multiple of 4.
convert source.ppm -crop 10x6+3+5 +repage crop.ppm
dds source.ppm none 0 rgb24.dds
dds source.ppm none 4 rgb24-mips.dds
dds crop.ppm none 0 rgb24-10x6.dds
# With an alpha channel ImageMagick writes 32-bit pixels with an alpha mask,
# and DXT3 or DXT5 blocks (for an opaque picture it always falls back to DXT1).
alpha() { convert "$1" \( "$1" -colorspace gray -negate \) -alpha off -compose copy-opacity -composite "$2"; }
alpha source.ppm source-alpha.miff
alpha crop.ppm crop-alpha.miff
dds source-alpha.miff none 0 rgba32.dds
dds source.ppm dxt1 0 dxt1.dds
dds source.ppm dxt1 4 dxt1-mips.dds
dds crop.ppm dxt1 0 dxt1-10x6.dds
dds source-alpha.miff dxt5 0 dxt5.dds
dds source-alpha.miff dxt5 4 dxt5-mips.dds
dds crop-alpha.miff dxt5 0 dxt5-10x6.dds
# ImageMagick 6 writes no DXT3. Its layout differs from DXT5 only in how the
# first 8 bytes of each block code alpha, which the loader skips, so the DXT3
# fixtures are the DXT5 files with the fourCC changed: real colour blocks.
for name in dxt5 dxt5-mips; do
  cp "$name.dds" "${name/dxt5/dxt3}.dds"
  printf 'DXT3' | dd of="${name/dxt5/dxt3}.dds" bs=1 seek=84 conv=notrunc status=none
done
# Images smaller than one block, each with ImageMagick's own decoding beside it.
for side in 1 2 3; do
  convert source.ppm -crop ${side}x${side}+2+9 +repage -depth 8 small.ppm
  alpha small.ppm small-alpha.miff
  dds small.ppm dxt1 0 dxt1-${side}x${side}.dds
  dds small-alpha.miff dxt5 0 dxt5-${side}x${side}.dds
  for name in dxt1 dxt5; do
    convert $name-${side}x${side}.dds -alpha off -depth 8 ppm:$name-${side}x${side}-im.ppm
  done
done
rm -f small.ppm small-alpha.miff
# dxt1.dds without the linear-size flag, its size field 0 as some writers leave it.
python3 - <<'PY'
import struct
data = bytearray(open("dxt1.dds", "rb").read())
struct.pack_into("<I", data, 8, struct.unpack_from("<I", data, 8)[0] & ~0x80000)
struct.pack_into("<I", data, 20, 0)
open("dxt1-no-linear-size.dds", "wb").write(bytes(data))
PY
rm -f source-alpha.miff crop-alpha.miff
# A cube map (ImageMagick writes none): six 16 x 16 faces of 24-bit pixels,
# each source.ppm with its channels in another order, each followed by two
# smaller mip levels, the header written here as Direct3D lays it out.
python3 - <<'PY'
import struct
data = open("source.ppm", "rb").read()
pixels = data[data.index(b"255\n") + 4:]
header = bytearray(128)
header[0:4] = b"DDS "
struct.pack_into("<7I", header, 4, 124, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | 0x20000, 16, 16, 48, 0, 3)
struct.pack_into("<8I", header, 76, 32, 0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0)
struct.pack_into("<2I", header, 108, 0x1008 | 0x400000, 0xFE00)
orders = [(2, 1, 0), (1, 2, 0), (0, 2, 1), (2, 0, 1), (1, 0, 2), (0, 1, 2)]
body = bytearray()
for order in orders:
    for i in range(0, len(pixels), 3):
        body += bytes(pixels[i + c] for c in order)  # stored B, G, R
    body += bytes(8 * 8 * 3 + 4 * 4 * 3)
open("cube-rgb24.dds", "wb").write(bytes(header) + bytes(body))
PY
