#!/usr/bin/env bash
# The layering check fails, naming file and line, on each kind of upward
# reach planted in a copy of the tree, and passes on the unchanged copy.
set -u
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
for d in platform image render resources app tools; do cp -r "$root/$d" "$tmp/$d"; done
cp "$root/CMakeLists.txt" "$tmp/"
python3 "$root/scripts/check-layers.py" "$tmp" > "$tmp/clean.txt" || fail "the unchanged copy fails: $(cat "$tmp/clean.txt")"

plant() {  # plant FILE LINE-TEXT EXPECTED-LOCATION
  cp "$tmp/$1" "$tmp/$1.orig"
  printf '%s\n' "$2" >> "$tmp/$1"
  out=$(python3 "$root/scripts/check-layers.py" "$tmp" 2>&1) && fail "$1 with '$2' passes"
  grep -q "^$3" <<< "$out" || fail "'$2' in $1 not named as $3: $out"
  mv "$tmp/$1.orig" "$tmp/$1"
}
lines=$(wc -l < "$tmp/image/image_record.cpp")
plant image/image_record.cpp '#include "render/face_set.h"' "image/image_record.cpp:$((lines + 1)):"
lines=$(wc -l < "$tmp/render/face_set.cpp")
plant render/face_set.cpp '#include "app/app_settings.h"' "render/face_set.cpp:$((lines + 1)):"
lines=$(wc -l < "$tmp/platform/linux/kernel_files.cpp")
plant platform/linux/kernel_files.cpp '#include "image/file_buffer.h"' "platform/linux/kernel_files.cpp:$((lines + 1)):"
plant platform/linux/kernel_files.cpp '#include "resources/resource_ids.h"' "platform/linux/kernel_files.cpp:$((lines + 1)):"
lines=$(wc -l < "$tmp/tools/cli_main.cpp")
plant tools/cli_main.cpp '#include "app/app_settings.h"' "tools/cli_main.cpp:$((lines + 1)):"
plant tools/cli_main.cpp '#include "render/render_state.h"' "tools/cli_main.cpp:$((lines + 1)):"
lines=$(wc -l < "$tmp/image/CMakeLists.txt")
plant image/CMakeLists.txt 'target_link_libraries(lumivex_image PUBLIC lumivex_render)' "image/CMakeLists.txt:$((lines + 1)):"
echo "every planted reach was caught"
