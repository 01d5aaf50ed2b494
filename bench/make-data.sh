#!/usr/bin/env bash
# Writes the benchmark inputs into DIR (default build/bench-data): one 2048 x
# 2048 picture in every loader's formats, DXT data, three sets of six faces
# and a 4096 x 2048 panorama. Made once: a later run finds the marker and
# keeps the files.
set -euo pipefail
dir=${1:-build/bench-data}
mkdir -p "$dir"
cd "$dir"
im=/usr/bin/convert
# The marker names the set of files, so a new set is written when it grows.
marker=.complete-faces2048-panorama
[ -f "$marker" ] && exit 0

# Smooth areas with edges, like a photographed sky box: some runs for the RLE
# coders, plenty of distinct colours.
$im -seed 7 -size 2048x2048 plasma:fractal -blur 0x2 -posterize 48 -depth 8 base.ppm
$im base.ppm \( -size 2048x2048 gradient:white-gray40 \) -alpha off \
    -compose CopyOpacity -composite -depth 8 base.png

$im base.ppm -compress None raw24.tga
$im base.png -compress None raw32.tga
$im base.ppm -compress RLE rle24.tga
$im base.png -compress RLE rle32.tga
$im base.ppm -compress None raw.psd
$im base.ppm -compress RLE rle.psd
cp base.ppm raw.ppm
$im base.ppm -compress None plain.ppm
$im base.ppm -colorspace Gray raw.pgm
$im raw.pgm -compress None plain.pgm
$im base.ppm -type TrueColor BMP3:rgb24.bmp
$im base.ppm -dither None -colors 256 -type Palette -compress None BMP3:pal8.bmp
$im base.ppm rgb24.pcx
$im base.ppm -dither None -colors 256 -type Palette pal8.pcx
$im base.png -define dds:compression=none -define dds:mipmaps=0 rgba.dds
for c in dxt1 dxt3 dxt5; do
  $im base.png -define dds:compression=$c -define dds:mipmaps=0 $c.dds
done

# Six faces of 2048, 1024 and 256 pixels for whole generation, named as face
# sets (the 2048-pixel ones are the base picture turned and mirrored). (bench/report.py gives Hugin's nona TIFF copies of them, made from
# what our TGA loader reads: ImageMagick 6 stores these TGAs top row first
# under a bottom-up origin, and reads them back the same way.)
i=0
for tag in FR BK LT RT TP BT; do
  x=$(( (i % 2) * 1024 )); y=$(( (i / 2) * 512 ))
  $im base.ppm -crop 1024x1024+$x+$y +repage -depth 8 crop_$tag.ppm
  $im crop_$tag.ppm -compress None face1024_$tag.tga
  $im crop_$tag.ppm -resize 256x256 -depth 8 small_$tag.ppm
  $im small_$tag.ppm -compress None face256_$tag.tga
  rm -f crop_$tag.ppm small_$tag.ppm
  i=$((i + 1))
done
turns=(0 90 180 270 0 90)
i=0
for tag in FR BK LT RT TP BT; do
  flop=()
  [ "$i" -ge 4 ] && flop=(-flop)
  $im base.ppm -rotate "${turns[$i]}" "${flop[@]}" -compress None face2048_$tag.tga
  i=$((i + 1))
done
# An equirectangular panorama for the conversions to and from faces.
$im base.ppm -resize '4096x2048!' -depth 8 -compress None pano4096.tga
$im base.ppm -define png:color-type=2 rgb.png
$im base.png -define png:color-type=6 rgba.png
$im base.ppm -dither None -colors 256 -type Palette PNG8:pal8.png
$im base.ppm -interlace PNG -define png:color-type=2 interlaced.png
$im base.ppm -quality 90 -sampling-factor 2x2 baseline.jpg
$im base.ppm -quality 90 -sampling-factor 1x1 baseline444.jpg
$im base.ppm -quality 90 -sampling-factor 2x2 -interlace JPEG progressive.jpg
rm -f base.png
touch "$marker"
