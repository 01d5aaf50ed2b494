#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh built: its metadata
# (dpkg-deb -I), its files (dpkg-deb -c) and lintian's verdict.
#   check-package.sh PACKAGE.deb
set -uo pipefail
deb=$1
status=0
fail() { echo "FAIL: $*"; status=1; }

info=$(dpkg-deb -I "$deb") || { echo "FAIL: dpkg-deb -I cannot read $deb"; exit 1; }
field() { printf '%s\n' "$info" | sed -n "s/^ $1: //p"; }
[ "$(field Package)" = lumivex ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
# Dependencies come from the programs' own libraries (dpkg-shlibdeps), the
# GTK chooser's runtime is recommended.
for lib in libc6 libfltk1.3 libx11-6 libstdc++6; do
  field Depends | grep -q "\b$lib\b" || fail "Depends lacks $lib: $(field Depends)"
done
field Recommends | grep -q '\blibgtk-3-0\b' || fail "Recommends lacks libgtk-3-0: $(field Recommends)"

files=$(dpkg-deb -c "$deb" | awk '{print $6}') || { echo "FAIL: dpkg-deb -c"; exit 1; }
for f in usr/bin/lumivex usr/bin/lumivex-cli usr/share/applications/lumivex.desktop \
         usr/share/icons/hicolor/16x16/apps/lumivex.png usr/share/icons/hicolor/32x32/apps/lumivex.png \
         usr/share/icons/hicolor/64x64/apps/lumivex.png usr/share/icons/hicolor/256x256/apps/lumivex.png \
         usr/share/man/man1/lumivex.1.gz \
         usr/share/man/man1/lumivex-cli.1.gz usr/share/doc/lumivex/copyright \
         usr/share/doc/lumivex/changelog.gz usr/share/bash-completion/completions/lumivex-cli \
         usr/share/metainfo/io.github.lumivex.metainfo.xml \
         usr/share/lumivex/samples/sky_FR.tga usr/share/lumivex/samples/sky_BT.ppm; do
  printf '%s\n' "$files" | grep -qx "\./$f" || fail "$f is not in the package"
done
# Nothing but the programs' own files: no build leftovers, no tests.
extra=$(printf '%s\n' "$files" | grep -v '/$' | grep -vE '^\./usr/(bin|share/(applications|icons|man|doc|metainfo|bash-completion|lumivex/samples))/')
[ -z "$extra" ] || fail "unexpected files: $extra"

# The manual page of lumivex-cli is its --help: every option it names is there.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
page=$(zcat "$unpacked/usr/share/man/man1/lumivex-cli.1.gz" | sed 's/\\-/-/g')
for option in --front --autoload --size --tessellation --no-fill-corners --timings; do
  printf '%s\n' "$page" | grep -q -- "$option" || fail "the manual page does not name $option"
done
grep -qx 'StartupWMClass=Lumivex' "$unpacked/usr/share/applications/lumivex.desktop" ||
  fail "the desktop entry has no StartupWMClass=Lumivex"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$unpacked/usr/share/applications/lumivex.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$unpacked/usr/share/metainfo/io.github.lumivex.metainfo.xml" ||
    fail "appstreamcli validate"
else
  echo "skipped: appstreamcli is not installed (Debian appstream), the metadata not validated"
fi
# The manual pages send the reader to the samples the package ships.
for page in lumivex lumivex-cli; do
  zcat "$unpacked/usr/share/man/man1/$page.1.gz" | grep -q '/usr/share/lumivex/samples/sky_FR' ||
    fail "man $page does not point at /usr/share/lumivex/samples"
done
shipped=$(ls "$unpacked/usr/share/lumivex/samples")
[ "$shipped" = "$(ls "$(dirname "$0")/../../samples")" ] || fail "the package's samples are not samples/: $shipped"

if command -v lintian > /dev/null; then
  # Errors and warnings fail; informational tags are listed only.
  lintian --fail-on error,warning --info --tag-display-limit 0 "$deb" > "$unpacked/lintian.txt" 2>&1 ||
    fail "lintian reports errors or warnings"
  grep -v 'root privileges' "$unpacked/lintian.txt" || true
else
  echo "skipped: lintian is not installed"
fi
[ $status -eq 0 ] && echo "package checked: $deb"
exit $status
