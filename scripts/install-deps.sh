#!/usr/bin/env bash
# Installs the Debian packages of one or more lists that are not installed yet,
# all of them named before anything is installed:
#   install-deps.sh [--dry-run] [LIST...]   (files in scripts/; default debian-packages.txt)
# --dry-run names what is missing and installs nothing. apt's own output is
# kept in a log and shown only when it fails; its errors always show.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dry_run=0
if [ "${1:-}" = --dry-run ]; then dry_run=1; shift; fi
[ $# -gt 0 ] || set -- debian-packages.txt
wanted=()
for list in "$@"; do
  mapfile -t -O "${#wanted[@]}" wanted < <(grep -v '^\s*#' "$here/$list" | sed '/^\s*$/d')
done
missing=()
for p in "${wanted[@]}"; do
  case " ${missing[*]} " in *" $p "*) continue ;; esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ $dry_run -eq 1 ]; then
  echo "Missing packages (${#missing[@]}): ${missing[*]}"
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo > /dev/null 2>&1; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "They need root to install, and this user is not root and has no sudo. As root, run:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
quiet=(-qq -o Dpkg::Progress-Fancy=0 -o APT::Color=0 -o Dpkg::Use-Pty=0)
if ! $sudo apt-get "${quiet[@]}" update > "$log" ||
   ! DEBIAN_FRONTEND=noninteractive $sudo apt-get "${quiet[@]}" install -y --no-install-recommends \
       "${missing[@]}" >> "$log"; then
  cat "$log" >&2
  echo "install-deps.sh: apt-get failed (its output is above)" >&2
  exit 1
fi
echo "Installed."
