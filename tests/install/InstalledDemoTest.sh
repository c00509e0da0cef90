#!/usr/bin/env bash
# Installs the demo into a scratch prefix and starts the installed launcher, bin/phong-demo,
# from an empty directory elsewhere under the test display: by its own path, and through
# symlinks to it from another directory. Passes when each time the program prints its banner
# on standard output and nothing on standard error, and ends with exit code 0 on Escape.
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
mkdir "$scratch/elsewhere" "$scratch/home-bin"
# The launcher as a user may put it on the PATH: a symlink in a bin directory of their own
# (`ln -s PREFIX/bin/phong-demo ~/bin/`), and a relative symlink to that symlink, started by
# its name from the PATH.
ln -s "$scratch/prefix/bin/phong-demo" "$scratch/home-bin/phong-demo"
ln -s phong-demo "$scratch/home-bin/phong-demo-again"
# In the sanitizer build the driver is unloaded before LeakSanitizer looks (see DemoProcess).
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

# Starts the launcher $1 (a path, or a name in home-bin) from the empty directory; fails
# unless it opens its window, ends on Escape with exit code 0, prints its banner and nothing
# on standard error.
run_launcher() {
  local launcher="$1"
  (cd "$scratch/elsewhere" && PATH="$scratch/home-bin:$PATH" exec "$launcher" \
     >"$scratch/out" 2>"$scratch/err") &
  pid=$!
  local win
  win=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name '^Phong Demo$' \
        2>/dev/null | head -n 1) || true
  [ -n "$win" ] || fail "$launcher: no window; standard error: $(cat "$scratch/err")"
  xdotool windowfocus --sync "$win" key Escape 2>/dev/null ||
    fail "$launcher: could not type Escape"
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$launcher: still running 30 s after Escape"
  local code=0
  wait "$pid" || code=$?
  pid=

  [ "$code" -eq 0 ] || fail "$launcher: exit code $code; standard error: $(cat "$scratch/err")"
  [ ! -s "$scratch/err" ] || fail "$launcher: standard error not empty: $(cat "$scratch/err")"
  head -n 1 "$scratch/out" | grep -q '^Renderer: ' ||
    fail "$launcher: no banner: $(head -n 3 "$scratch/out")"
  grep -qx 'Press ESCAPE to exit.' "$scratch/out" ||
    fail "$launcher: no command list on standard output"
}

for launcher in "$scratch/prefix/bin/phong-demo" "$scratch/home-bin/phong-demo" phong-demo-again; do
  run_launcher "$launcher"
done
echo "InstalledDemoTest: passed"
