#!/usr/bin/env bash
# Installs the demo into a scratch prefix and starts the installed launcher, bin/phong-demo,
# from an empty directory elsewhere under the test display. Passes when the program prints its
# banner on standard output and nothing on standard error, and ends with exit code 0 on Escape.
#
#   InstalledDemoTest.sh CMAKE BUILD_DIR
#
# Without a display it is skipped (exit code 77), or fails when CI is set.
set -euo pipefail
cmake="$1"
build="$2"

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  [ -n "${CI:-}" ] && { echo "InstalledDemoTest: no display under CI" >&2; exit 1; }
  echo "InstalledDemoTest: no display; skipped"
  exit 77
fi

scratch="$(mktemp -d)"
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$scratch"; }
trap cleanup EXIT
fail() { echo "InstalledDemoTest: FAILED: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$scratch/prefix" >/dev/null || fail "cmake --install"
mkdir "$scratch/elsewhere"
# In the sanitizer build the driver is unloaded before LeakSanitizer looks (see DemoProcess).
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
(cd "$scratch/elsewhere" && exec "$scratch/prefix/bin/phong-demo" >"$scratch/out" 2>"$scratch/err") &
pid=$!

win=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name '^Phong Demo$' 2>/dev/null |
      head -n 1) || true
[ -n "$win" ] || fail "no window; standard error: $(cat "$scratch/err")"
xdotool windowfocus --sync "$win" key Escape 2>/dev/null || fail "could not type Escape"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running 10 s after Escape"
code=0
wait "$pid" || code=$?
pid=

[ "$code" -eq 0 ] || fail "exit code $code"
[ ! -s "$scratch/err" ] || fail "standard error not empty: $(cat "$scratch/err")"
head -n 1 "$scratch/out" | grep -q '^Renderer: ' || fail "no banner: $(head -n 3 "$scratch/out")"
grep -qx 'Press ESCAPE to exit.' "$scratch/out" || fail "no command list on standard output"
echo "InstalledDemoTest: passed"
