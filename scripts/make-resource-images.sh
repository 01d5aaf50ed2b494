#!/usr/bin/env bash
# Renders the About logo (resource 104, 64 x 64) and the window icon
# (resource 103, 32 x 32 and 16 x 16) as a mirrored ball of the sample faces,
# with lumivex-cli, and scales them with ImageMagick. Also writes the PNG
# icons that the install target puts under share/icons/hicolor.
#   bash scripts/make-resource-images.sh [path/to/lumivex-cli]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/bin/lumivex-cli}
convert=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Rendered large and scaled down, so the small sizes are smooth; the corners
# stay black around the ball.
"$cli" generate --autoload "$root/samples/sky_FR.tga" --size 512x512 --no-fill-corners \
  -o "$work/ball.bmp" > /dev/null

bmp() {  # size, output
  "$convert" "$work/ball.bmp" -filter Lanczos -resize "$1x$1" -type TrueColor "BMP3:$2"
}
bmp 64 "$root/resources/logo_104.bmp"
bmp 32 "$root/resources/icon_103_32.bmp"
bmp 16 "$root/resources/icon_103_16.bmp"

# The desktop icons: transparent outside the ball.
mkdir -p "$root/app/icons"
for size in 16 32 64; do
  "$convert" "$work/ball.bmp" -alpha set \
    \( -size 512x512 xc:black -fill white -draw "circle 255.5,255.5 255.5,0" \) \
    -compose CopyOpacity -composite -filter Lanczos -resize "${size}x${size}" \
    -strip -define png:exclude-chunks=date,time "$root/app/icons/lumivex-$size.png"
done
echo "wrote resources/logo_104.bmp, resources/icon_103_32.bmp, resources/icon_103_16.bmp, app/icons/"
