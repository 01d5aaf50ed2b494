#!/usr/bin/env bash
# A long run of one fuzz target, not part of CI: the options of the smoke run,
# the format's dictionary (fuzz/dict/), the kept corpus (fuzz/corpus/TARGET)
# and the seed folders, stopping at 10 million executions or after MINUTES.
# New inputs are merged back into fuzz/corpus/TARGET, minimised; findings are
# kept in the build folder's fuzz-findings/TARGET. The last line is the
# summary that docs/robustness.md records.
# usage: fuzz-campaign.sh TARGET MINUTES [BUILD_DIR]
set -uo pipefail
if [ $# -lt 2 ]; then
  echo "usage: fuzz-campaign.sh TARGET MINUTES [BUILD_DIR]" >&2
  exit 2
fi
target=$1
minutes=$2
root=$(cd "$(dirname "$0")/.." && pwd)
build=${3:-$root/build/fuzz}
if [ ! -x "$build/bin/$target" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMIVEX_FUZZ=ON -DLUMIVEX_TESTS=OFF -DLUMIVEX_DESKTOP=OFF -DLUMIVEX_BENCH=OFF > /dev/null || exit 1
  cmake --build "$build" --target "$target" > /dev/null || exit 1
fi
build=$(cd "$build" && pwd)
bin=$build/bin/$target
format=${target#fuzz_}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$build/fuzz-findings/$target
kept=$root/fuzz/corpus/$target
mkdir -p "$findings" "$kept" "$work/new"

# The dispatch target reads every format, so it gets every dictionary.
dict=$work/$target.dict
if [ -f "$root/fuzz/dict/$format.dict" ]; then
  cp "$root/fuzz/dict/$format.dict" "$dict"
else
  cat "$root"/fuzz/dict/*.dict > "$dict"
fi
seeds=()
if [ -f "$root/fuzz/$target.seeds" ]; then
  while read -r dir; do
    [ -n "$dir" ] && [ -d "$root/$dir" ] && seeds+=("$root/$dir")
  done < <(grep -v '^\s*#' "$root/fuzz/$target.seeds")
fi

# New inputs stay small (the seeds give the large pictures).
( cd "$work" && "$bin" -max_total_time=$((minutes * 60)) -runs=10000000 -rss_limit_mb=2048 \
    -malloc_limit_mb=2048 -timeout=10 -max_len=4096 -print_final_stats=1 -dict="$dict" \
    -artifact_prefix="$findings/" "$work/new" "$kept" "${seeds[@]}" ) > "$work/run.log" 2>&1
status=$?
cp "$work/run.log" "$build/fuzz-findings/$target.log"

# Keep the corpus small: of the kept and the new inputs, only those that add
# coverage over the seed folders (which the smoke run reads anyway) stay.
mkdir -p "$work/merged" "$work/previous"
for dir in "${seeds[@]}"; do
  for file in "$dir"/*; do
    [ -f "$file" ] && cp "$file" "$work/merged/seed-$(basename "$dir")-$(basename "$file")"
  done
done
ls "$work/merged" > "$work/seeds.list"
mv "$kept"/* "$work/previous/" 2>/dev/null
if ! "$bin" -merge=1 -dict="$dict" "$work/merged" "$work/previous" "$work/new" > "$work/merge.log" 2>&1; then
  echo "$target: merge failed, corpus left as it was" >&2
  cp "$work/previous"/* "$kept/" 2>/dev/null
fi
for name in $(ls "$work/merged" | grep -vxF -f "$work/seeds.list"); do
  cp "$work/merged/$name" "$kept/"
done

runs=$(grep -m1 'stat::number_of_executed_units' "$work/run.log" | awk '{print $2}')
cov=$(grep -E '^#[0-9]+' "$work/run.log" | grep -o 'cov: [0-9]*' | tail -n1 | awk '{print $2}')
ft=$(grep -E '^#[0-9]+' "$work/run.log" | grep -o 'ft: [0-9]*' | tail -n1 | awk '{print $2}')
found=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
echo "$target: ${runs:-?} executions, coverage ${cov:-?} edges (${ft:-?} features), $found findings, exit $status, $(date -u +%Y-%m-%d), corpus $(ls "$kept" | wc -l) files"
