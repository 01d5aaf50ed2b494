#!/usr/bin/env bash
# Installs what is missing, builds, and runs Lumivex. Without a display it
# renders the bundled sample faces headlessly instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVEX_TESTS=OFF > /dev/null
cmake --build build/release -j "$(nproc)"
if [ -n "${DISPLAY:-}" ] && [ -x build/release/bin/lumivex ] && xdpyinfo > /dev/null 2>&1; then
  exec build/release/bin/lumivex
fi
echo "No display: rendering the sample faces headlessly."
out="$root/build/sample-sphere-map.bmp"
build/release/bin/lumivex-cli generate --autoload samples/sky_FR.tga -o "$out"
echo "Sphere map written to $out"
