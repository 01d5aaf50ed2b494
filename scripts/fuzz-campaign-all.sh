#!/usr/bin/env bash
# The whole campaign, not part of CI: every fuzz target through
# fuzz-campaign.sh, JOBS at a time (4 by default: the machine is shared),
# the targets at the size limit first. Each target runs until 10 million
# executions or MINUTES (25 by default), whichever comes first; the summary
# lines of all targets end up in BUILD_DIR/fuzz-findings/summary.txt.
# FUZZ_TARGETS (names, space-separated) runs only those, in that order.
# usage: fuzz-campaign-all.sh [JOBS] [MINUTES] [BUILD_DIR]
set -uo pipefail
jobs=${1:-4}
minutes=${2:-25}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${3:-$root/build/fuzz}
if [ ! -d "$build" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMIVEX_FUZZ=ON -DLUMIVEX_TESTS=OFF -DLUMIVEX_DESKTOP=OFF -DLUMIVEX_BENCH=OFF > /dev/null || exit 1
fi
cmake --build "$build" -j "$jobs" --target fuzzers > /dev/null || exit 1
build=$(cd "$build" && pwd)
mkdir -p "$build/fuzz-findings"
summary=$build/fuzz-findings/summary.txt
touch "$summary"
targets=$( (ls "$build"/bin/ | grep '^fuzz_.*_at_limit$'; ls "$build"/bin/ | grep '^fuzz_' | grep -v '_at_limit$') )
[ -n "${FUZZ_TARGETS:-}" ] && targets=$(echo "$FUZZ_TARGETS" | tr ' ' '\n')
echo "$targets" | xargs -P "$jobs" -I{} bash -c \
  '"$0/scripts/fuzz-campaign.sh" "$1" "$2" "$3" 2>&1 | tail -n1 >> "$4"' "$root" {} "$minutes" "$build" "$summary"
sort "$summary"
