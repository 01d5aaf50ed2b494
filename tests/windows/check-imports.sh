#!/usr/bin/env bash
# The Windows programs import only DLLs that every Windows has: nothing of
# the compiler's (libstdc++, libgcc, winpthread) and nothing to ship beside.
# ole32 and windowscodecs are COM and the system's image codecs (WIC), which
# every Windows since Vista has.
#   check-imports.sh PROGRAM.exe...
set -u
system='^(kernel32|user32|gdi32|opengl32|glu32|comdlg32|comctl32|advapi32|shell32|msvcrt|ws2_32|ole32|windowscodecs)\.dll$'
status=0
for program in "$@"; do
  imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
  [ -n "$imports" ] || { echo "FAIL: $program: no import table found"; status=1; continue; }
  for dll in $imports; do
    if ! echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system"; then
      echo "FAIL: $(basename "$program") imports $dll, which is not a system DLL"
      status=1
    fi
  done
  echo "$(basename "$program") imports: $(echo $imports)"
done
exit $status
