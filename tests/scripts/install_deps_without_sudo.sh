#!/usr/bin/env bash
# install-deps.sh for a user who is neither root nor has sudo: it names the
# missing packages and the command to run as root, and exits 1.
set -uo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/scripts" "$work/bin"
cp "$root/scripts/install-deps.sh" "$work/scripts/"
echo "lumivex-no-such-package" > "$work/scripts/debian-packages.txt"
# Every tool the script uses, and no sudo.
for tool in bash grep sed dpkg-query id dirname; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
run=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv > /dev/null || { echo "skipped: no setpriv to drop root"; exit 0; }
  run=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
"${run[@]}" env -i PATH="$work/bin" bash "$work/scripts/install-deps.sh" > "$work/out" 2> "$work/err"
code=$?
cat "$work/err"
[ "$code" -eq 1 ] || { echo "FAIL: exit $code, expected 1"; exit 1; }
grep -q "not root and has no sudo" "$work/err" || { echo "FAIL: no reason given"; exit 1; }
grep -q "apt-get install -y --no-install-recommends lumivex-no-such-package" "$work/err" ||
  { echo "FAIL: no command to run as root"; exit 1; }
echo "ok"
