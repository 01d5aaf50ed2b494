#!/usr/bin/env bash
# Draws one picture of each kind lumivex-cli generate --to writes, from the
# sample faces, into docs/images/output-*.png (faces of 64 pixels, so the
# pictures stay small): the README's table of outputs shows them.
#   make-output-images.sh [LUMIVEX_CLI]   (default build/test/bin/lumivex-cli)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/test/bin/lumivex-cli}
im=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
images=$root/docs/images
for tag in FR BK LT RT TP BT; do
  $im "$root/samples/sky_$tag.ppm" -filter Lanczos -resize 64x64 "$work/small_$tag.ppm"
done
faces="--autoload $work/small_FR.ppm"
for kind in classic mirror-ball angular; do
  "$cli" generate $faces --to $kind --size 192x192 --samples 2 -o "$images/output-$kind.png"
done
for kind in equirect hcross vstrip; do
  "$cli" generate $faces --to $kind --samples 2 -o "$images/output-$kind.png"
done
# A light probe back to a panorama: the mirror ball just drawn, as a photograph of one would be read.
"$cli" generate --mirror-ball "$images/output-mirror-ball.png" --to equirect --size 256x128 --samples 2 \
  -o "$images/output-probe-to-equirect.png"
