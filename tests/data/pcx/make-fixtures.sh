#!/usr/bin/env bash
# Writes the PCX fixtures with ImageMagick and Netpbm from a 17 x 13 source
# picture of 221 distinct colours (few enough for one 256-colour palette).
set -euo pipefail
cd "$(dirname "$0")"
im=/usr/bin/convert

python3 ../source_pictures.py

$im source.ppm -type Palette im-paletted8.pcx
$im source.ppm -type TrueColor im-rgb24.pcx
ppmtopcx -8bit source.ppm > netpbm-paletted8.pcx 2>/dev/null
# Extents that do not start at 0: (100, 7) to (116, 19).
ppmtopcx -24bit -xpos 100 -ypos 7 source.ppm > netpbm-rgb24-offset.pcx 2>/dev/null
