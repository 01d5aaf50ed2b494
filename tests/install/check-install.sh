#!/usr/bin/env bash
# cmake --install puts every file where the README says, into a fresh prefix.
#   check-install.sh BUILD_DIR WITH_DESKTOP(0|1)
set -u
build=$1
desktop=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"
want=(bin/lumivex-cli share/bash-completion/completions/lumivex-cli)
for tag in FR BK LT RT TP BT; do want+=("share/lumivex/samples/sky_$tag.tga" "share/lumivex/samples/sky_$tag.ppm"); done
if [ "$desktop" = 1 ]; then
  want+=(bin/lumivex share/applications/lumivex.desktop share/metainfo/io.github.lumivex.metainfo.xml)
  for size in 16 22 24 32 48 64 128 256; do want+=("share/icons/hicolor/${size}x${size}/apps/lumivex.png"); done
fi
status=0
for f in "${want[@]}"; do
  [ -s "$prefix/$f" ] || { echo "FAIL: $f not installed"; status=1; }
done
for f in bin/lumivex bin/lumivex-cli; do
  [ -e "$prefix/$f" ] && { [ -x "$prefix/$f" ] || { echo "FAIL: $f not executable"; status=1; }; }
done
# The installed command-line tool runs from its new place.
"$prefix/bin/lumivex-cli" generate --help > /dev/null || { echo "FAIL: installed lumivex-cli does not run"; status=1; }
[ $status -eq 0 ] && echo "installed: ${want[*]}"
exit $status
