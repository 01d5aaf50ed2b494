#!/usr/bin/env bash
# Writes the TGA fixtures with ImageMagick and Netpbm from a 17 x 13 source
# picture of distinct pixels. For the 16-bit files the reference is the 5-bit
# samples as stored, read back by Netpbm (maxval 31): ImageMagick's own
# quantisation to 5 bits is not ours to check.
# ImageMagick flags its TGA files bottom-left but stores the top row first
# unless told -orient TopLeft; -flip makes a true bottom-up file.
set -euo pipefail
cd "$(dirname "$0")"
im=/usr/bin/convert

python3 ../source_pictures.py

# 24 bits, Netpbm: bottom-up, with a 6-byte identifier field.
pamtotga -rgb -norle -name=lumivx source.ppm > netpbm-raw24-bottomup.tga 2>/dev/null
pamtotga -rgb -name=lumivx source.ppm > netpbm-rle24-bottomup.tga 2>/dev/null
# 24 bits, ImageMagick: both row orders.
$im source.ppm -orient TopLeft im-raw24-topdown.tga
$im source.ppm -orient TopLeft -compress RLE im-rle24-topdown.tga
$im source.ppm -flip im-raw24-bottomup.tga
$im source.ppm -flip -compress RLE im-rle24-bottomup.tga
# 16 bits (5-5-5).
$im source.ppm -depth 5 -orient TopLeft im-raw16-topdown.tga
$im source.ppm -depth 5 -flip -compress RLE im-rle16-bottomup.tga
tgatoppm im-raw16-topdown.tga > stored5-raw16.ppm
tgatoppm im-rle16-bottomup.tga > stored5-rle16.ppm
# 32 bits with an alpha channel that the loader must not keep.
alpha=(-alpha on -channel A -fx '(i+j)%2*0.5' +channel)
$im source.ppm "${alpha[@]}" -orient TopLeft im-raw32-topdown.tga
$im source.ppm "${alpha[@]}" -flip -compress RLE im-rle32-bottomup.tga
