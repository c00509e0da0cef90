#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages of the list that are not installed yet, with apt-get
# (through sudo when not root); installs nothing when all are there.
#   scripts/install-missing.sh WHO PACKAGE...     WHO starts the messages ("setup", "web")
set -euo pipefail
who="$1"; shift
fail() { echo "$who: $*" >&2; exit 1; }

command -v dpkg-query >/dev/null || fail "this script expects a Debian or Ubuntu machine (dpkg)"
missing=()
for pkg in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "$who: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "need root or sudo to install: ${missing[*]}"
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq || fail "apt-get update failed"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}" || fail "apt-get install failed for: ${missing[*]}"
