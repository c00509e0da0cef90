#!/usr/bin/env bash
# Phong Demo in the browser: installs what is missing, builds the web target with Emscripten
# into build-web/, and serves the page on the loopback address (Ctrl+C stops the server).
#
#   scripts/web.sh                 build, then serve at http://127.0.0.1:8080/
#   scripts/web.sh --port N        serve on port N (0: any free port)
#   scripts/web.sh --build-only    build, do not serve (scripts/test-web.sh, bench-web.sh)
#   scripts/web.sh --floor ...     also build the minimal page that scripts/bench-web.sh
#                                  measures the page against
#
# The page needs a browser with WebGL 2. Open the printed address in it; from another machine
# use an SSH tunnel (ssh -L 8080:127.0.0.1:8080 host): the server listens on 127.0.0.1 only.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

port=8080
serve=1
floor=0
usage="usage: web.sh [--port N] [--build-only] [--floor]"
while [ $# -gt 0 ]; do
  case "$1" in
    --port) [[ "${2:-}" =~ ^[0-9]+$ ]] || { echo "$usage" >&2; exit 2; }
            port="$2"; shift 2 ;;
    --build-only) serve=0; shift ;;
    --floor) floor=1; shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done

fail() { echo "web: $*" >&2; exit 1; }

# Debian's packages: Emscripten (with its prebuilt system libraries), Chromium for the browser
# tests, acorn for emcc's JavaScript passes, cmake and a host compiler for the texture
# generator. node and npm are installed only when there are none: a newer node may be there.
PACKAGES=(emscripten node-acorn chromium build-essential cmake)
command -v node >/dev/null || PACKAGES+=(nodejs)
command -v npm >/dev/null || PACKAGES+=(npm)

"$ROOT/scripts/install-missing.sh" web "${PACKAGES[@]}"

# emcc runs its JavaScript passes with the node on the PATH, which need not search Debian's
# own module folder, where node-acorn puts acorn.
# (awk reads the whole list: a reader that stops early would fail the pipe under pipefail.)
acorn_json="$(dpkg -L node-acorn | awk '/\/acorn\/package\.json$/ && !found { print; found = 1 }')"
[ -n "$acorn_json" ] || fail "node-acorn is installed but its acorn module was not found"
export NODE_PATH="$(dirname "$(dirname "$acorn_json")")${NODE_PATH:+:$NODE_PATH}"

werror=OFF
[ -n "${CI:-}" ] && werror=ON
# Debian's Emscripten brings its system libraries prebuilt, in a cache it keeps frozen: the
# first build compiles only the demo's own sources.
log="$(mktemp)"
emcmake cmake -S "$ROOT/web" -B "$ROOT/build-web" -DPHONG_WARNINGS_AS_ERRORS=$werror >"$log" 2>&1 \
  || { cat "$log" >&2; rm -f "$log"; fail "cmake configure of build-web failed"; }
rm -f "$log"
cmake --build "$ROOT/build-web" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" || fail "build of build-web failed"
if [ $floor -eq 1 ]; then
  cmake --build "$ROOT/build-web" --target floor-site || fail "build of the minimal page failed"
fi

[ $serve -eq 1 ] || exit 0
exec node "$ROOT/web/serve.mjs" --port "$port" "$ROOT/build-web/site"
