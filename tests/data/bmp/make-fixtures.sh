#!/usr/bin/env bash
# Writes the BMP fixtures with ImageMagick and Netpbm from 17 x 13 source
# pictures: source.ppm (221 distinct colours), source16.ppm (16 colours) and
# source2.ppm (2 colours), so every paletted form holds its picture exactly.
# BMP2 is the 12-byte core header, BMP3 the 40-byte header, BMP the 124-byte
# one. For 16-bit files the reference is Netpbm's reading of the samples as
# stored (ImageMagick's own reduction to 5 or 6 bits is not ours to check).
set -euo pipefail
cd "$(dirname "$0")"
im=/usr/bin/convert

python3 - <<'PY'
import sys
sys.dont_write_bytecode = True
sys.path.insert(0, "..")
from source_pictures import write, write_source
write_source()
# Horizontal runs of one colour, so run-length files hold runs and literals.
colour16 = lambda c: (c * 16 + 5, 255 - c * 15, (c * 97) % 256)
write("source16.ppm", lambda x, y: colour16((x // 3 + y) % 16))
write("source2.ppm", lambda x, y: (250, 240, 10) if (x * x + y * 3) % 5 < 2 else (20, 30, 140))
PY

# 12-byte core header: palettes of 3-byte entries.
$im source2.ppm -type Palette BMP2:im-core-1bit.bmp
$im source16.ppm -type Palette BMP2:im-core-4bit.bmp
$im source.ppm -type Palette BMP2:im-core-8bit.bmp
# ImageMagick run-length encodes 8-bit files unless told otherwise.
$im source.ppm -type TrueColor BMP2:im-core-24bit.bmp
# 40-byte header.
$im source2.ppm -type Palette BMP3:im-info-1bit.bmp
$im source16.ppm -type Palette BMP3:im-info-4bit.bmp
$im source.ppm -type Palette -compress None BMP3:im-info-8bit.bmp
$im source.ppm -type Palette -compress RLE BMP3:im-info-rle8.bmp
$im source16.ppm -type Palette -compress RLE BMP3:im-info-rle8-runs.bmp
$im source.ppm -type TrueColor BMP3:im-info-24bit.bmp
# 124-byte header: bit fields for 16 and 32 bits.
$im source.ppm -type Palette -compress None BMP:im-v5-8bit.bmp
$im source.ppm -type Palette -compress RLE BMP:im-v5-rle8.bmp
$im source.ppm -type TrueColor BMP:im-v5-24bit.bmp
$im source.ppm -define bmp:subtype=RGB555 BMP:im-v5-rgb555.bmp
$im source.ppm -define bmp:subtype=RGB565 BMP:im-v5-rgb565.bmp
$im source.ppm -alpha on -channel A -fx '(i+j)%2*0.5' +channel BMP:im-v5-argb32.bmp
bmptopnm im-v5-rgb555.bmp > stored-rgb555.ppm 2>/dev/null
bmptopnm im-v5-rgb565.bmp > stored-rgb565.ppm 2>/dev/null
# Netpbm, a second writer.
ppmtobmp -windows -bpp=1 source2.ppm > netpbm-info-1bit.bmp 2>/dev/null
ppmtobmp -windows -bpp=4 source16.ppm > netpbm-info-4bit.bmp 2>/dev/null
ppmtobmp -windows -bpp=8 source.ppm > netpbm-info-8bit.bmp 2>/dev/null
ppmtobmp -os2 -bpp=24 source.ppm > netpbm-core-24bit.bmp 2>/dev/null
