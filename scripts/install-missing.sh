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
# Another apt-get, or the machine's own updates at first boot, may hold the package manager's
# locks. apt-get waits for dpkg's lock itself (DPkg::Lock::Timeout), but not for the package
# lists' lock: a run that fails on a lock is tried again every 5 s, until
# PHONG_APT_LOCK_WAIT seconds (600) have gone by. (LC_ALL=C: the lock's message is read.)
lock_wait="${PHONG_APT_LOCK_WAIT:-600}"
[[ "$lock_wait" =~ ^[0-9]+$ ]] || fail "PHONG_APT_LOCK_WAIT=$lock_wait is not a number of seconds"
deadline=$((SECONDS + lock_wait))
apt_get() {
  local log said=0 held left
  log="$(mktemp)"
  while :; do
    left=$((deadline > SECONDS ? deadline - SECONDS : 0))
    if "${sudo[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
         apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>"$log"; then
      rm -f "$log"
      return 0
    fi
    if ! grep -q 'Could not get lock' "$log"; then
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    held="$(grep -m1 'Could not get lock' "$log")"
    rm -f "$log"
    [ $SECONDS -lt $deadline ] || fail "the package manager's lock is still held after $lock_wait s ($held)"
    if [ $said -eq 0 ]; then
      echo "$who: waiting up to $lock_wait s for the package manager's lock ($held)" >&2
      said=1
    fi
    sleep 5
  done
}
apt_get update -qq || fail "apt-get update failed"
apt_get install -y -qq --no-install-recommends "${missing[@]}" \
  || fail "apt-get install failed for: ${missing[*]}"
