#!/usr/bin/env bash
# Draws README's opening picture from the bundled sample faces: the six faces
# laid out as a cross beside the sphere map Lumivex makes of them, into
# docs/images/faces-and-sphere-map.png.
#   make-readme-picture.sh [LUMIVEX_CLI]   (default build/test/bin/lumivex-cli)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/test/bin/lumivex-cli}
im=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faces="--autoload $root/samples/sky_FR.tga"
"$cli" generate $faces --to hcross --size 384x288 --samples 2 -o "$work/cross.png"
"$cli" generate $faces --size 288x288 --samples 2 -o "$work/sphere.png"
# The cross's empty squares and the gap between the pictures are white.
$im "$work/cross.png" -fill white -draw "rectangle 0,0 95,95" -draw "rectangle 192,0 383,95" \
  -draw "rectangle 0,192 95,287" -draw "rectangle 192,192 383,287" "$work/cross-white.png"
$im -size 32x288 xc:white "$work/gap.png"
$im "$work/cross-white.png" "$work/gap.png" "$work/sphere.png" +append -strip \
  "$root/docs/images/faces-and-sphere-map.png"
