#!/usr/bin/env bash
# Renders the About logo (resource 104, 64 x 64, with 128 and 256 pixel
# copies for scaled desktops) and the window icon (resource 103, 16 to 256
# pixels, transparent outside the ball) as a mirrored ball of the sample
# faces, with lumivex-cli, and scales them with ImageMagick. Also writes the
# PNG icons that the install target puts under share/icons/hicolor.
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
bmp 128 "$root/resources/logo_104_128.bmp"
bmp 256 "$root/resources/logo_104_256.bmp"

# The icons: transparent outside the ball. The window icon's sizes are 32-bit
# BMPs whose fourth byte is the alpha, as a Windows icon holds them.
# The mask's grey becomes the opacity only when the mask has no alpha of its own.
"$convert" "$work/ball.bmp" \
  \( -size 512x512 xc:black -fill white -draw "circle 255.5,255.5 255.5,0" -alpha off \) \
  -compose CopyOpacity -composite "$work/ball.png"
mkdir -p "$root/app/icons"
for size in 16 22 24 32 48 64 128 256; do
  "$convert" "$work/ball.png" -filter Lanczos -resize "${size}x${size}" \
    -strip -define png:exclude-chunks=date,time "$root/app/icons/lumivex-$size.png"
done
# ImageMagick's BMP3 writer drops the alpha: the rows are packed here.
for size in 16 24 32 48 64 128 256; do
  "$convert" "$work/ball.png" -filter Lanczos -resize "${size}x${size}" -depth 8 "rgba:$work/icon.rgba"
  python3 - "$size" "$work/icon.rgba" "$root/resources/icon_103_$size.bmp" <<'PY'
import struct, sys
size, rgba, out = int(sys.argv[1]), open(sys.argv[2], "rb").read(), sys.argv[3]
rows = [rgba[y * size * 4:(y + 1) * size * 4] for y in range(size)]
pixels = b"".join(bytes(row[i + c] for i in range(0, len(row), 4) for c in (2, 1, 0, 3)) for row in reversed(rows))
header = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
with open(out, "wb") as f:
    f.write(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) + header + pixels)
PY
done
echo "wrote resources/logo_104*.bmp, resources/icon_103_*.bmp, app/icons/"
