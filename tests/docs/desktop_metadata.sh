#!/usr/bin/env bash
# The desktop entry and the AppStream metadata: both valid, the entry takes
# the files it is handed (%F) and declares the MIME type of every format the
# program reads (as the system's MIME database names each extension).
#   desktop_metadata.sh SOURCE_DIR LUMIVEX_CLI
set -u
source=$1
cli=$2
entry=$source/app/lumivex.desktop
status=0
fail() { echo "FAIL: $*"; status=1; }
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net --pedantic "$source"/packaging/*.metainfo.xml || fail "appstreamcli validate"
  grep -q '<launchable type="desktop-id">lumivex.desktop</launchable>' "$source"/packaging/*.metainfo.xml ||
    fail "the metadata does not launch lumivex.desktop"
else
  echo "skipped: appstreamcli is not installed (Debian appstream)"
fi
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate"
else
  echo "skipped: desktop-file-validate is not installed (Debian desktop-file-utils)"
fi
grep -qx 'Exec=lumivex %F' "$entry" || fail "Exec is not 'lumivex %F'"
mime=";$(sed -n 's/^MimeType=//p' "$entry")"
globs=/usr/share/mime/globs2
if [ -r "$globs" ]; then
  # The extensions decode --help lists are the format table's.
  extensions=$("$cli" decode --help | sed -n 's/.*INPUT (\([a-z, ]*\); the format.*/\1/p' | tr -d ',')
  [ -n "$extensions" ] || fail "no list of extensions in decode --help"
  for extension in $extensions; do
    type=$(grep -m1 ":\*\.$extension$" "$globs" | cut -d: -f2)
    if [ -z "$type" ]; then
      echo "note: the MIME database names no type for .$extension"
    elif [[ $mime != *";$type;"* ]]; then
      fail ".$extension is $type, which MimeType does not declare"
    fi
  done
else
  echo "skipped: no MIME database ($globs) to check MimeType against"
fi
[ $status -eq 0 ] && echo ok
exit $status
