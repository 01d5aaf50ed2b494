#!/usr/bin/env bash
# A long run of one fuzz target, not part of CI: the options of the smoke run,
# the format's dictionary (fuzz/dict/), the kept corpus (fuzz/corpus/TARGET)
# and the seed folders, until 10 million executions (or MINUTES, when given
# and not 0). A finding (crash, leak, timeout, out of memory) stops libFuzzer,
# so the run goes on from the corpus it has grown for the executions left,
# up to 20 times; every finding is kept in the build folder's
# fuzz-findings/TARGET. New inputs are merged back into fuzz/corpus/TARGET,
# minimised. The last line is the summary that docs/robustness.md records.
# The *_at_limit targets decode at the programs' own size limit: an input
# that takes longer than FUZZ_TIMEOUT seconds (6 by default, three times the
# 2 s bound, for the sanitizers' cost) or more than 3 GB is a finding.
# usage: fuzz-campaign.sh TARGET [MINUTES] [BUILD_DIR]
set -uo pipefail
if [ $# -lt 1 ]; then
  echo "usage: fuzz-campaign.sh TARGET [MINUTES] [BUILD_DIR]" >&2
  exit 2
fi
target=$1
minutes=${2:-0}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${3:-$root/build/fuzz}
goal=${FUZZ_GOAL:-10000000}  # FUZZ_GOAL: the executions left of an earlier run
# The dispatch targets write every input to a scratch file: on a disk that
# costs them nine tenths of their speed, so a memory file system is used
# when there is one and TMPDIR names no other place.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
if [ ! -x "$build/bin/$target" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMIVEX_FUZZ=ON -DLUMIVEX_TESTS=OFF -DLUMIVEX_DESKTOP=OFF -DLUMIVEX_BENCH=OFF > /dev/null || exit 1
  cmake --build "$build" --target "$target" > /dev/null || exit 1
fi
build=$(cd "$build" && pwd)
bin=$build/bin/$target
format=${target#fuzz_}
format=${format%_at_limit}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$build/fuzz-findings/$target
kept=$root/fuzz/corpus/$target
mkdir -p "$findings" "$kept" "$work/new"

case $target in
  *_at_limit)
    # A 1-bit PNG or a progressive JPEG of 16384 x 16384 needs tens of kilobytes.
    limits=(-timeout="${FUZZ_TIMEOUT:-6}" -rss_limit_mb=3072 -malloc_limit_mb=3072 -max_len=65536) ;;
  *)
    # New inputs stay small (the seeds give the large pictures).
    limits=(-timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 -malloc_limit_mb=2048 -max_len=4096) ;;
esac

# The dispatch target reads every format, so it gets every dictionary.
dict=$work/$target.dict
if [ -f "$root/fuzz/dict/$format.dict" ]; then
  cp "$root/fuzz/dict/$format.dict" "$dict"
else
  cat "$root"/fuzz/dict/*.dict > "$dict"
fi
seeds=()
# A target at the limit starts from what its lowered twin has found.
case $target in
  *_at_limit) [ -d "$root/fuzz/corpus/${target%_at_limit}" ] && seeds+=("$root/fuzz/corpus/${target%_at_limit}") ;;
esac
if [ -f "$root/fuzz/$target.seeds" ]; then
  while read -r dir; do
    [ -n "$dir" ] && [ -d "$root/$dir" ] && seeds+=("$root/$dir")
  done < <(grep -v '^\s*#' "$root/fuzz/$target.seeds")
fi

start=$(date +%s)
stop=0
[ "$minutes" -gt 0 ] && stop=$((start + minutes * 60))
runs=0
status=0
: > "$build/fuzz-findings/$target.log"
for segment in $(seq 1 20); do
  left=$((goal - runs))
  [ "$left" -le 0 ] && break
  time_option=()
  if [ "$stop" -gt 0 ]; then
    seconds=$((stop - $(date +%s)))
    [ "$seconds" -le 0 ] && break
    time_option=(-max_total_time="$seconds")
  fi
  ( cd "$work" && "$bin" -runs="$left" "${time_option[@]}" "${limits[@]}" -print_final_stats=1 \
      -dict="$dict" -artifact_prefix="$findings/" "$work/new" "$kept" "${seeds[@]}" ) > "$work/run.log" 2>&1
  status=$?
  cat "$work/run.log" >> "$build/fuzz-findings/$target.log"
  # Executions of the segment: the final statistics, or the last status line
  # when the run ended on a finding before printing them.
  done_now=$(grep -m1 'stat::number_of_executed_units' "$work/run.log" | awk '{print $2}')
  [ -z "$done_now" ] && done_now=$(grep -oE '^#[0-9]+' "$work/run.log" | tail -n1 | tr -d '#')
  runs=$((runs + ${done_now:-0}))
  last_log=$work/last.log
  cp "$work/run.log" "$last_log"
  [ "$status" -eq 0 ] && break
done
elapsed=$(( $(date +%s) - start ))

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
if ! ( cd "$work" && "$bin" -merge=1 "${limits[@]}" -dict="$dict" "$work/merged" "$work/previous" "$work/new" ) \
    > "$work/merge.log" 2>&1; then
  echo "$target: merge failed, corpus left as it was" >&2
  cp "$work/previous"/* "$kept/" 2>/dev/null
fi
for name in $(ls "$work/merged" | grep -vxF -f "$work/seeds.list"); do
  cp "$work/merged/$name" "$kept/"
done

log=$build/fuzz-findings/$target.log
cov=$(grep -E '^#[0-9]+' "$log" | grep -o 'cov: [0-9]*' | tail -n1 | awk '{print $2}')
ft=$(grep -E '^#[0-9]+' "$log" | grep -o 'ft: [0-9]*' | tail -n1 | awk '{print $2}')
rate=$(( runs / (elapsed > 0 ? elapsed : 1) ))
found=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'slow-unit-*' \) | wc -l)
echo "$target: $runs executions in ${elapsed} s ($rate/s), coverage ${cov:-?} edges (${ft:-?} features), $found findings, last exit $status, $(date -u +%Y-%m-%d), corpus $(ls "$kept" | wc -l) files"
