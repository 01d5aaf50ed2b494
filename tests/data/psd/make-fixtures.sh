#!/usr/bin/env bash
# Writes the PSD fixtures with ImageMagick from one 17 x 13 source picture,
# and beside them the raw samples each document was made from, which the
# tests compare the decoded pixels with:
#   source.rgb          R, G, B per pixel: rgb-*.psd
#   source-grey.gray    one byte per pixel: grey-*.psd
#   source-indexed.rgb  the 16-colour picture the indexed-*.psd were made from
#   source.cmyk         C, M, Y, K per pixel as ImageMagick reads cmyk-raw.psd
#                       back: cmyk-*.psd (the planes hold 255 - ink, as in
#                       Photoshop; a separate CMYK dump rounds differently)
# Every document has its merged image raw (*-raw.psd) and PackBits (*-rle.psd).
set -euo pipefail
cd "$(dirname "$0")"
convert=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Red rises to the right, green downwards, blue in diagonal bands.
$convert -size 17x13 xc: -channel R -fx 'i/16' -channel G -fx 'j/12' \
  -channel B -fx '((i*3+j*5)%11)/10' +channel -depth 8 source.ppm
$convert source.ppm -depth 8 rgb:source.rgb
$convert source.ppm -colorspace Gray -depth 8 "$work/grey.pgm"
$convert "$work/grey.pgm" -depth 8 gray:source-grey.gray
$convert source.ppm -dither None -colors 16 "$work/indexed.png"
$convert "$work/indexed.png" -depth 8 rgb:source-indexed.rgb

for compress in none:raw RLE:rle; do
  mode=${compress%%:*}
  name=${compress##*:}
  $convert source.ppm -alpha off -compress "$mode" "rgb-$name.psd"
  $convert "$work/grey.pgm" -type Grayscale -alpha off -compress "$mode" "grey-$name.psd"
  $convert "$work/indexed.png" -type Palette -alpha off -compress "$mode" "indexed-$name.psd"
  $convert source.ppm -colorspace CMYK -alpha off -compress "$mode" "cmyk-$name.psd"
done
# The document holds its layer too; frame 0 is the merged image.
$convert "cmyk-raw.psd[0]" -depth 8 cmyk:source.cmyk
