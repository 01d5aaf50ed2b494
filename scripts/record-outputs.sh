#!/usr/bin/env bash
# Records what lumivex-cli writes and says for a fixed set of command lines:
# every fixture decoded, the sample set rendered at several settings by both
# renderers and from every cube source, and the failure cases. Run it before
# and after a change that must not change behaviour and compare the folders:
#   scripts/record-outputs.sh build/test/bin/lumivex-cli /tmp/before
#   ... change, rebuild ...
#   scripts/record-outputs.sh build/test/bin/lumivex-cli /tmp/after
#   diff -r /tmp/before /tmp/after
set -uo pipefail
cli=$(realpath "$1")
out=$2
root=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$out"
mkdir -p "$out/decode" "$out/generate" "$out/fail" "$out/help"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Messages name their files; run from the work folder so the names are relative.
cp "$root"/samples/* "$work/"
cp -r "$root/tests/data" "$work/data"
cd "$work"

# run NAME ARGS...: stdout, stderr and the exit code of one call.
run() {
  local name=$1; shift
  "$cli" "$@" > "$out/$name.out" 2> "$out/$name.err"
  echo $? > "$out/$name.rc"
}

for f in $(cd data && find . -type f ! -name '*.sh' ! -name '*.py' | sort); do
  name=decode/$(echo "$f" | sed 's|^\./||; s|/|_|g')
  run "$name" decode "data/$f" "$work/decoded.pam"
  [ -f decoded.pam ] && mv decoded.pam "$out/$name.pam"
done

faces="--front sky_FR.tga --back sky_BK.tga --left sky_LT.tga --right sky_RT.tga --top sky_TP.tga --bottom sky_BT.tga"
i=0
while IFS= read -r args; do
  [ -z "$args" ] && continue
  i=$((i + 1))
  # shellcheck disable=SC2086
  run "generate/$i" generate $args -o "$work/g.bmp"
  echo "$args" > "$out/generate/$i.args"
  [ -f g.bmp ] && mv g.bmp "$out/generate/$i.map"
done <<EOF
--autoload sky_FR.tga --size 512x512 --tessellation 150
--autoload sky_FR.tga --size 511x480 --tessellation 151 --no-fill-corners
--autoload sky_FR.tga --size 4096x4096 --tessellation 20
--autoload sky_FR.tga --size 512x512 --tessellation 150 --renderer gl
--autoload sky_FR.tga --size 511x480 --tessellation 151 --no-fill-corners --renderer gl
--autoload sky_FR.tga --size 4096x4096 --tessellation 20 --renderer gl
$faces --size 300x200 --projection mirror-ball --samples 2
$faces --size 300x300 --projection angular --no-fill-corners
--autoload sky_FR.ppm --size 64x64 --timings-off
--cubemap data/dds/cube-rgb24.dds --size 128x128
--autoload sky_FR.ppm --size 0x0
--autoload sky_FR.ppm --size 99x77 --tessellation 5 --threads 3
EOF

# Cube sources made from the samples: a cross, a strip and a panorama.
"$cli" generate --autoload sky_FR.ppm --size 64x32 --projection angular -o "$work/pano.bmp" > /dev/null 2>&1
for src in "--equirect pano.bmp --size 96x96" "--equirect pano.bmp --size 96x96 --projection mirror-ball"; do
  i=$((i + 1))
  # shellcheck disable=SC2086
  run "generate/$i" generate $src -o "$work/g.bmp"
  [ -f g.bmp ] && mv g.bmp "$out/generate/$i.map"
done

printf 'x' > junk.ppm
printf 'GIF89a' > face.gif
mkdir -p dir.ppm
mkfifo pipe.ppm
i=0
while IFS= read -r args; do
  [ -z "$args" ] && continue
  i=$((i + 1))
  # shellcheck disable=SC2086
  run "fail/$i" $args
  echo "$args" > "$out/fail/$i.args"
done <<EOF
decode missing.tga out.pam
decode junk.ppm out.pam
decode face.gif out.pam
decode dir.ppm out.pam
decode pipe.ppm out.pam
decode data/tga/source.ppm.bak out.pam
decode sky_FR.ppm sky_FR.ppm
decode sky_FR.ppm no/such/out.pam
decode sky_FR.ppm
decode
frobnicate
--front sky_FR.tga
generate --front nofront.tga --back sky_BK.tga --left sky_LT.tga --right sky_RT.tga --top notop.tga --bottom sky_BT.tga -o x.bmp
generate --front junk.ppm --back sky_BK.tga --left sky_LT.tga --right sky_RT.tga --top sky_TP.tga --bottom sky_BT.tga -o x.bmp
generate --front sky_FR.tga --back sky_BK.tga --left dir.ppm --right sky_RT.tga --top sky_TP.tga --bottom sky_BT.tga -o x.bmp
generate --front sky_FR.tga --back sky_BK.tga --left sky_LT.tga --right sky_RT.tga --top sky_TP.tga --bottom junk.ppm -o x.bmp --renderer gl
generate --autoload sky_FR.tga -o no/such/folder/out.bmp
generate --autoload sky_FR.tga -o no/such/folder/out.png
generate --autoload sky_FR.tga -o no/such/folder/out.png --renderer gl
generate --autoload s_FR.tg
generate --autoload other_FR.tga
generate --autoload sky.tga
generate
generate --front a.tga
generate $faces --autoload sky_FR.tga
generate $faces --size 512
generate $faces --size 5x5x5
generate $faces --tessellation many
generate $faces --colour red
generate $faces -o
generate $faces -o sky_TP.tga
generate $faces --renderer gl --projection mirror-ball
generate $faces --renderer gl --size 4097x16
generate $faces --renderer gl --samples 2
generate $faces --renderer vulkan
generate $faces --projection fisheye
generate $faces --samples 0
generate $faces --samples 17
generate $faces --threads -1
generate $faces --threads 1e3
generate --cubemap missing.dds
generate --cubemap data/dds/rgb24.dds
generate --cubemap junk.ppm
generate --cross sky_FR.ppm
generate --cross missing.png
generate --cross data/png/rgb8.png --layout hcross
generate --cross sky_FR.ppm --layout diamond
generate --equirect sky_FR.ppm
generate --equirect missing.ppm
generate --equirect sky_FR.ppm --renderer gl
generate --cubemap data/dds/cube-rgb24.dds --layout hcross
generate --cubemap data/dds/cube-rgb24.dds --cross sky_FR.ppm
EOF
run help/top --help
run help/generate generate --help
run help/decode decode --help
run help/version --version
# No failure may leave an output behind.
ls > "$out/fail/files-left"
