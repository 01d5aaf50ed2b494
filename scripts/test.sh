#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the test suite, the
# unit tests and the desktop program again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Debian package with its checks, a short
# run of every fuzz target, and the Windows build under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Every package of every stage, the Windows one's too, named and installed at once.
bash scripts/install-deps.sh debian-packages.txt debian-packages-test.txt debian-packages-windows.txt
jobs=$(nproc)
# This kind of machine has Mesa: the GL tests must run here, not skip.
export LUMIVEX_REQUIRE_GL="${LUMIVEX_REQUIRE_GL-1}"

echo "== build and test"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVEX_WERROR=ON > /dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 600

# One sanitized build serves both runs: the unit tests do not depend on the
# desktop program being configured.
echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMIVEX_SANITIZE=ON \
  -DLUMIVEX_DESKTOP=ON -DLUMIVEX_BENCH=OFF -DLUMIVEX_WERROR=ON > /dev/null
cmake --build build/asan -j "$jobs" --target lumivex_unit_tests lumivex-cli lumivex lumivex_text_probe
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" -L unit --timeout 900

echo "== the desktop program end to end under AddressSanitizer"
ctest --test-dir build/asan --output-on-failure -L e2e --no-tests=error --timeout 600

echo "== Debian package"
deb=$(bash scripts/package.sh)
bash tests/package/check-package.sh "$deb"

echo "== fuzz smoke run"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMIVEX_FUZZ=ON -DLUMIVEX_TESTS=OFF -DLUMIVEX_DESKTOP=OFF -DLUMIVEX_BENCH=OFF -DLUMIVEX_WERROR=ON > /dev/null
cmake --build build/fuzz -j "$jobs" --target fuzzers
bash scripts/fuzz-smoke.sh build/fuzz "${LUMIVEX_FUZZ_SECONDS:-15}"

# The Windows programs, cross-built from the same sources and tested under
# Wine on this machine; lumivex-cli.exe is compared with the Linux build above.
echo "== the Windows build under Wine"
bash tests/windows/run.sh build/windows build/test/bin/lumivex-cli
