#!/usr/bin/env bash
# Installs what building and running need, builds, and runs Lumivex. Without
# a display it renders the bundled sample faces headlessly instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh debian-packages.txt
echo "Building Lumivex in build/release"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVEX_TESTS=OFF -DLUMIVEX_BENCH=OFF > /dev/null
# On a terminal ninja keeps to one line it rewrites; elsewhere its step lines
# go to a log that is shown only when the build fails.
if [ -t 1 ]; then
  cmake --build build/release -j "$(nproc)"
else
  cmake --build build/release -j "$(nproc)" > build/release/build.log 2>&1 || { cat build/release/build.log >&2; exit 1; }
fi
if [ -n "${DISPLAY:-}" ] && [ -x build/release/bin/lumivex ] && xdpyinfo > /dev/null 2>&1; then
  exec build/release/bin/lumivex
fi
echo "No display: rendering the sample faces headlessly."
out="$root/build/sample-sphere-map.bmp"
build/release/bin/lumivex-cli generate --autoload samples/sky_FR.tga -o "$out"
echo "Sphere map written to $out"
