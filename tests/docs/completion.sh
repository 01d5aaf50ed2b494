#!/usr/bin/env bash
# lumivex-cli's bash completion offers what the program's --help names:
# every option of the option list, the choices a usage line spells out, the
# files where a value is a file, nothing where it is a number.
#   completion.sh COMPLETION_FILE BIN_DIR SAMPLES_DIR
set -u
completion=$1
export PATH="$2:$PATH"
samples=$3
status=0
fail() { echo "FAIL: $*"; status=1; }
# shellcheck source=/dev/null
source "$completion"
offered() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _lumivex_cli
  printf '%s\n' "${COMPREPLY[@]}" | sort -u | tr '\n' ' ' | sed 's/ $//'
}
expect() {
  local want=$1; shift
  local got; got=$(offered "$@")
  [ "$got" = "$want" ] || fail "lumivex-cli ${*:2}<TAB>: offered '$got', expected '$want'"
}

complete -p lumivex-cli > /dev/null 2>&1 || fail "no completion registered for lumivex-cli"
# Every option heading a line of generate's option list (and --front ... --bottom).
options=$(lumivex-cli generate --help | grep -oE '^ +-{1,2}[a-zA-Z][a-zA-Z0-9-]*' | tr -d ' ')
offered_options=" $(offered lumivex-cli generate -) "
for option in $options --back --left --right --top; do
  [[ $offered_options == *" $option "* ]] || fail "generate: $option is in --help but not offered"
done
expect "--help --version decode generate" lumivex-cli ""
expect "decode" lumivex-cli dec
expect "--format --help" lumivex-cli decode --
expect "hcross hstrip vcross vstrip" lumivex-cli generate --layout ""
expect "cpu gl" lumivex-cli generate --renderer ""
expect "cpu gl" lumivex-cli generate --renderer = ""
expect "$samples/sky_FR.ppm $samples/sky_FR.tga" lumivex-cli generate --autoload "$samples/sky_F"
expect "$samples/sky_BK.ppm $samples/sky_BK.tga $samples/sky_BT.ppm $samples/sky_BT.tga" \
  lumivex-cli generate --front x.tga -o "$samples/sky_B"
expect "$samples/sky_TP.ppm $samples/sky_TP.tga" lumivex-cli decode "$samples/sky_T"
expect "" lumivex-cli generate --size ""
expect "" lumivex-cli generate --samples ""
[ $status -eq 0 ] && echo ok
exit $status
