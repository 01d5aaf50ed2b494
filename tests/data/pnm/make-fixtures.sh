#!/usr/bin/env bash
# Writes the PNM fixtures, all six variants, with Netpbm and ImageMagick from
# one 17 x 13 source picture, and beside them the samples the tests compare
# the decoded pixels with:
#   source.rgb          R, G, B per pixel: rgb-*.ppm, im-rgb-plain.ppm
#   source-grey.gray    grey-raw.pgm as ImageMagick reads it: grey-*.pgm,
#                       im-grey-plain.pgm
#   source-bitmap.gray  bitmap-raw.pbm as ImageMagick reads it (0 black, 255
#                       white): bitmap-raw.pbm, im-bitmap-plain.pbm
#   text.gray           text-raw.pbm (28 x 24, rows of 3.5 bytes) likewise
# Netpbm writes no comments, so one is put after the magic line (raw files)
# or after the dimension line (plain files). Also written:
#   rgb-maxval15.ppm    pnmdepth 15: the samples 0 to 15 are shown unscaled
#   grey-maxval65535.pgm  two bytes a sample, each taken as one sample
#   bitmap-plain.pbm    Netpbm runs the digits of a row together, so each row
#                       is one decimal number (one pixel) for this loader
set -euo pipefail
cd "$(dirname "$0")"
convert=/usr/bin/convert

# Puts "# text" after line number (1 or 2) of a file, bytes otherwise kept.
comment_after() {
  local line=$1 text=$2 file=$3
  { head -n "$line" "$file"; echo "# $text"; tail -n +"$((line + 1))" "$file"; } > "$file.tmp"
  mv "$file.tmp" "$file"
}

# Red rises to the right, green downwards, blue in diagonal bands.
$convert -size 17x13 xc: -channel R -fx 'i/16' -channel G -fx 'j/12' \
  -channel B -fx '((i*3+j*5)%11)/10' +channel -depth 8 source.ppm
$convert source.ppm -depth 8 rgb:source.rgb

ppmtoppm < source.ppm > rgb-raw.ppm
pnmtoplainpnm rgb-raw.ppm > rgb-plain.ppm
ppmtopgm source.ppm > grey-raw.pgm
pnmtoplainpnm grey-raw.pgm > grey-plain.pgm
pgmtopbm -threshold -value 0.35 grey-raw.pgm > bitmap-raw.pbm
pnmtoplainpnm bitmap-raw.pbm > bitmap-plain.pbm
pbmtext -builtin fixed "Hi" > text-raw.pbm
pnmtoplainpnm text-raw.pbm > text-plain.pbm
pnmdepth 15 rgb-raw.ppm > rgb-maxval15.ppm
pnmdepth 65535 grey-raw.pgm > grey-maxval65535.pgm

$convert grey-raw.pgm -depth 8 gray:source-grey.gray
$convert bitmap-raw.pbm -depth 8 gray:source-bitmap.gray
$convert text-raw.pbm -depth 8 gray:text.gray

$convert source.ppm -compress none -set comment "written by ImageMagick" im-rgb-plain.ppm
$convert grey-raw.pgm -compress none im-grey-plain.pgm
$convert bitmap-raw.pbm -compress none im-bitmap-plain.pbm

for f in rgb-raw.ppm grey-raw.pgm bitmap-raw.pbm text-raw.pbm rgb-maxval15.ppm; do
  comment_after 1 "written by Netpbm" "$f"
done
for f in rgb-plain.ppm grey-plain.pgm; do
  comment_after 2 "written by Netpbm" "$f"
done
