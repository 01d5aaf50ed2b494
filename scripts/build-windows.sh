#!/usr/bin/env bash
# Cross-builds lumivex.exe and lumivex-cli.exe for 64-bit Windows in Release
# and packs dist/lumivex-VERSION-windows-x64.zip with the two programs, the
# sample faces and a short README.
#   build-windows.sh [BUILD_DIR]   (default build/windows-release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/install-deps.sh debian-packages-windows.txt
build=${1:-build/windows-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DLUMIVEX_TESTS=OFF -DLUMIVEX_BENCH=OFF -DLUMIVEX_WERROR=ON > /dev/null
cmake --build "$build" -j "$(nproc)" --target lumivex lumivex-cli
bash tests/windows/check-imports.sh "$build/bin/lumivex.exe" "$build/bin/lumivex-cli.exe"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="lumivex-$version-windows-x64"
stage="$build/$name"
rm -rf "$stage"
mkdir -p "$stage/samples" dist
cp "$build/bin/lumivex.exe" "$build/bin/lumivex-cli.exe" "$stage/"
cp samples/* "$stage/samples/"
sed "s/@VERSION@/$version/" scripts/windows-readme.txt | sed 's/$/\r/' > "$stage/README.txt"
rm -f "dist/$name.zip"
(cd "$build" && zip -q -r -X "$root/dist/$name.zip" "$name")
echo "dist/$name.zip"
