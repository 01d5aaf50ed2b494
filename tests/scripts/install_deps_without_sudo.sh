#!/usr/bin/env bash
# install-deps.sh for a user who is neither root nor has sudo: it names the
# missing packages of every list it is given at once, with the command to
# run as root, and exits 1; --dry-run names them and exits 0.
set -uo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/scripts" "$work/bin"
cp "$root/scripts/install-deps.sh" "$work/scripts/"
printf '# build\nlumivex-no-such-package\nbash\n' > "$work/scripts/debian-packages.txt"
printf 'lumivex-no-such-package\n\nlumivex-no-such-test-package\n' > "$work/scripts/debian-packages-test.txt"
chmod -R a+rX "$work"
# Every tool the script uses, and no sudo.
for tool in bash grep sed dpkg-query id dirname; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
run=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv > /dev/null || { echo "skipped: no setpriv to drop root"; exit 0; }
  run=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
status=0
fail() { echo "FAIL: $*"; status=1; }
deps() { "${run[@]}" env -i PATH="$work/bin" bash "$work/scripts/install-deps.sh" "$@" > "$work/out" 2> "$work/err"; }

deps debian-packages.txt debian-packages-test.txt
code=$?
cat "$work/err"
[ "$code" -eq 1 ] || fail "exit $code, expected 1"
grep -q "not root and has no sudo" "$work/err" || fail "no reason given"
# Both lists' missing packages in one command, each once, the installed one left out.
grep -qx "  apt-get update && apt-get install -y --no-install-recommends lumivex-no-such-package lumivex-no-such-test-package" \
  "$work/err" || fail "no single command naming both lists' packages"

deps --dry-run debian-packages.txt debian-packages-test.txt
code=$?
[ "$code" -eq 0 ] || fail "--dry-run exit $code, expected 0"
grep -qx "Missing packages (2): lumivex-no-such-package lumivex-no-such-test-package" "$work/out" ||
  fail "--dry-run said: $(cat "$work/out" "$work/err")"
[ $status -eq 0 ] && echo "ok"
exit $status
