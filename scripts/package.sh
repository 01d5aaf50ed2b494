#!/usr/bin/env bash
# Builds the Debian package of lumivex and lumivex-cli (with the desktop entry,
# the icons and the manual pages) in build/package and prints its path:
#   bash scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/package"
# Debian's own compiler and linker flags (hardening included) for what it ships.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS CFLAGS LDFLAGS
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVEX_TESTS=OFF \
  -DLUMIVEX_BENCH=OFF -DLUMIVEX_DESKTOP=ON > /dev/null
cmake --build "$build" -j "$(nproc)" > /dev/null
rm -f "$build"/lumivex_*.deb
(cd "$build" && cpack -G DEB > cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
ls "$build"/lumivex_*.deb
