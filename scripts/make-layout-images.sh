#!/usr/bin/env bash
# Draws the four single-picture cube layouts from the sample faces (each face
# 48 pixels, its name readable, so the picture shows which face goes where
# and which way up) into docs/images/layout-*.png. Each picture is itself a
# valid input: lumivex-cli generate --cross docs/images/layout-hcross.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
im=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tag in FR BK LT RT TP BT; do
  $im "$root/samples/sky_$tag.ppm" -filter Lanczos -resize 48x48 "$work/$tag.ppm"
done
$im -size 48x48 xc:'#202020' "$work/no.ppm"
$im "$work/BK.ppm" -rotate 180 "$work/BK180.ppm"
row() { local out=$1; shift; local files=(); for f in "$@"; do files+=("$work/$f.ppm"); done; $im "${files[@]}" +append "$work/$out.ppm"; }
row hc0 no TP no no; row hc1 LT FR RT BK; row hc2 no BT no no
$im "$work/hc0.ppm" "$work/hc1.ppm" "$work/hc2.ppm" -append "$root/docs/images/layout-hcross.png"
row vc0 no TP no; row vc1 LT FR RT; row vc2 no BT no; row vc3 no BK180 no
$im "$work/vc0.ppm" "$work/vc1.ppm" "$work/vc2.ppm" "$work/vc3.ppm" -append "$root/docs/images/layout-vcross.png"
row hs RT LT TP BT FR BK
cp "$work/hs.ppm" "$work/hstrip.ppm"
$im "$work/hstrip.ppm" "$root/docs/images/layout-hstrip.png"
$im "$work/RT.ppm" "$work/LT.ppm" "$work/TP.ppm" "$work/BT.ppm" "$work/FR.ppm" "$work/BK.ppm" -append \
  "$root/docs/images/layout-vstrip.png"
