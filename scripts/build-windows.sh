#!/usr/bin/env bash
# Cross-builds lumivex.exe and lumivex-cli.exe for 64-bit Windows in Release
# and packs dist/lumivex-VERSION-windows-x64.zip with the two programs
# (stripped: the debugging information stays in the build folder), the sample
# faces, a short README and the licence, with the notices of the compiler's
# runtime linked into the programs.
#   build-windows.sh [BUILD_DIR]   (default build/windows-release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh debian-packages.txt debian-packages-windows.txt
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
for program in lumivex.exe lumivex-cli.exe; do
  x86_64-w64-mingw32-strip -o "$stage/$program" "$build/bin/$program"
done
cp samples/* "$stage/samples/"
crlf() { sed 's/$/\r/'; }
sed "s/@VERSION@/$version/" scripts/windows-readme.txt | crlf > "$stage/README.txt"
# The programs are linked statically with mingw-w64's runtime and
# winpthreads (MIT and kin, whose notices must travel with them) and GCC's
# libstdc++ and libgcc (covered by the GCC Runtime Library Exception).
{
  cat packaging/copyright
  printf '\nlumivex.exe and lumivex-cli.exe contain the mingw-w64 runtime and winpthreads;\n'
  printf 'their copyright and licences follow.\n\n'
  cat /usr/share/doc/mingw-w64-common/copyright
} | crlf > "$stage/LICENSE.txt"
rm -f "dist/$name.zip"
(cd "$build" && zip -q -r -X "$root/dist/$name.zip" "$name")
echo "dist/$name.zip"
