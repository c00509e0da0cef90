#!/usr/bin/env bash
# scripts/install-missing.sh while another program holds the package manager's locks (the
# package lists' and dpkg's, taken as apt takes them), for a package that no archive has, so
# that nothing is ever installed:
#   - held throughout, it waits its bound (PHONG_APT_LOCK_WAIT) and ends with a message;
#   - released once it says it waits, it goes on to apt-get, which finds no such package.
# Needs root, to take the locks; skipped otherwise (exit code 77), or fails when CI is set.
#
#   PackageLockTest.sh INSTALL_MISSING
set -euo pipefail
install_missing="$1"
fail() { echo "PackageLockTest: FAILED: $*" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
  [ -n "${CI:-}" ] && fail "needs root under CI, to hold the package manager's locks"
  echo "PackageLockTest: not root; skipped"
  exit 77
fi
package=phong-demo-no-such-package
scratch="$(mktemp -d)"
holder=
cleanup() { [ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$scratch"; }
trap cleanup EXIT

# Holds both locks (fcntl, as apt does) until it is ended; says "held" first.
hold_locks() {
  python3 -c '
import fcntl, time
locks = [open(p, "a") for p in ("/var/lib/apt/lists/lock", "/var/lib/dpkg/lock-frontend")]
for f in locks: fcntl.lockf(f, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(3600)' >"$scratch/held" &
  holder=$!
  until grep -q held "$scratch/held"; do
    kill -0 "$holder" 2>/dev/null || fail "could not take the locks"
    sleep 0.1
  done
}
release_locks() { kill "$holder"; wait "$holder" 2>/dev/null || true; holder=; }

# Held throughout: the bound, and a message that says so.
hold_locks
status=0
PHONG_APT_LOCK_WAIT=3 "$install_missing" locktest "$package" 2>"$scratch/err" || status=$?
[ $status -eq 1 ] || fail "held throughout: exit code $status, not 1: $(cat "$scratch/err")"
grep -q "^locktest: waiting up to 3 s for the package manager's lock (E: Could not get lock /var/lib/apt/lists/lock" "$scratch/err" \
  || fail "held throughout: no message of the wait: $(cat "$scratch/err")"
tail -n1 "$scratch/err" | grep -q "^locktest: the package manager's lock is still held after 3 s (E: Could not get lock" \
  || fail "held throughout: no message of the bound: $(cat "$scratch/err")"

# Released once it waits: it goes on, and apt-get itself refuses the package.
PHONG_APT_LOCK_WAIT=600 "$install_missing" locktest "$package" 2>"$scratch/err" &
script=$!
until grep -q "waiting up to 600 s" "$scratch/err"; do
  kill -0 "$script" 2>/dev/null || fail "released: it ended before it waited: $(cat "$scratch/err")"
  sleep 0.1
done
release_locks
status=0
wait "$script" || status=$?
[ $status -eq 1 ] || fail "released: exit code $status, not 1: $(cat "$scratch/err")"
grep -q "Unable to locate package $package" "$scratch/err" \
  || fail "released: apt-get was not reached: $(cat "$scratch/err")"
tail -n1 "$scratch/err" | grep -qx "locktest: apt-get install failed for: $package" \
  || fail "released: $(cat "$scratch/err")"
echo "PackageLockTest: passed"
