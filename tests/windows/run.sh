#!/usr/bin/env bash
# The Windows stage of the test command: cross-builds everything for Windows,
# then, under one Xvfb server and one Wine session, runs the unit tests that
# hold on both platforms through ctest and Wine, compares lumivex-cli.exe
# with the Linux build's lumivex-cli (PNG and JPEG through the system's codecs,
# names in any script, paths over MAX_PATH too), and drives lumivex.exe end to end.
#   run.sh BUILD_DIR LINUX_CLI
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
linux_cli=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
jobs=$(nproc)
mkdir -p "$build"
build=$(cd "$build" && pwd)
out="$build/test-output"
started=$(date +%s)

# gtest discovery runs the test program through Wine while building, so the
# session spans the build too.
inside() {
  set -euo pipefail
  # Each part says how long it took, so the stage's length can be watched.
  timed() {
    local what=$1 began=$SECONDS
    shift
    "$@"
    echo "($what: $(( SECONDS - began )) s)"
  }
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DLUMIVEX_BENCH=OFF -DLUMIVEX_WERROR=ON > /dev/null
  timed build cmake --build "$build" -j "$jobs"
  bash "$root/tests/windows/check-imports.sh" "$build/bin/lumivex.exe" "$build/bin/lumivex-cli.exe"
  began=$SECONDS
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 | tee "$out/ctest.log" |
    grep -E "tests passed|tests failed|\*\*\*|Failed|Timeout" || true
  echo "(unit tests: $(( SECONDS - began )) s)"
  # The deviations of Wine from Windows and the file formats, run but not counted.
  grep -h "^\[ WINE" "$build/Testing/Temporary/LastTest.log" | sort -u || true
  grep -q "100% tests passed" "$out/ctest.log"
  timed "CLI against Linux" python3 "$root/tests/windows/cli_compare.py" "$linux_cli" "$build/bin/lumivex-cli.exe" "$root" "$out/cli"
  timed "WIC codecs" python3 "$root/tests/windows/wic_compare.py" "$linux_cli" "$build/bin/lumivex-cli.exe" "$root" "$out/wic"
  timed "names and long paths" python3 "$root/tests/windows/cli_paths.py" "$linux_cli" "$build/bin/lumivex-cli.exe" "$root" "$out/paths"
  timed "desktop program" python3 "$root/tests/windows/desktop_e2e.py" "$build" "$root" "$out/desktop" "$(dirname "$linux_cli")/lumivex_xdnd_drop"
}
export -f inside
export root build linux_cli jobs out
mkdir -p "$out"
LUMIVEX_XVFB_SCREEN=1280x1024x24 bash "$root/tests/desktop/with-xvfb.sh" \
  bash "$root/tests/windows/wine-session.sh" "$build" bash -c inside
echo "Windows stage: $(( $(date +%s) - started )) s"
