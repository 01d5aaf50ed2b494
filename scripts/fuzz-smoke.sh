#!/usr/bin/env bash
# Runs every fuzz target with the lowered size limit for a short while from
# its seed corpus and the corpus kept from the long runs (fuzz/corpus/TARGET),
# all at once.
# usage: fuzz-smoke.sh BUILD_DIR [SECONDS]
set -uo pipefail
# Absolute, since each target runs from its own scratch folder.
build=$(cd "$1" && pwd)
seconds=${2:-15}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pids=()
names=()
for bin in "$build"/bin/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  # The targets at the size limit decode pictures of a gigabyte: their slow
  # paths are the campaign's findings (fuzz-campaign.sh), not a test failure.
  case $name in *_at_limit) continue ;; esac
  seeds=()
  # fuzz/NAME.seeds lists seed folders relative to the source tree, one a line.
  if [ -f "$root/fuzz/$name.seeds" ]; then
    while read -r dir; do
      [ -n "$dir" ] && [ -d "$root/$dir" ] && seeds+=("$root/$dir")
    done < <(grep -v '^\s*#' "$root/fuzz/$name.seeds")
  fi
  [ -d "$root/fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")
  mkdir -p "$work/$name"
  ( cd "$work" && "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=2048 \
      -timeout=10 -print_final_stats=1 "$work/$name" "${seeds[@]}" > "$work/$name.log" 2>&1 ) &
  pids+=($!)
  names+=("$name")
done
passed=0
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    runs=$(grep -m1 'stat::number_of_executed_units' "$work/${names[$i]}.log" | awk '{print $2}')
    echo "fuzz ${names[$i]}: ok (${runs:-?} runs)"
    passed=$((passed + 1))
  else
    echo "fuzz ${names[$i]}: FAILED"
    tail -n 40 "$work/${names[$i]}.log"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
