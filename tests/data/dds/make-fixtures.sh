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
rm -f source-alpha.miff crop-alpha.miff
