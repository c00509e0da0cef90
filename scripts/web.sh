#!/usr/bin/env bash
# Phong Demo in the browser: installs what the build needs and is missing, brings the web build
# in build-web/ up to date (with nothing changed, that costs under a second), and serves the
# page (Ctrl+C stops the server).
#
#   scripts/web.sh                 build, then serve at http://127.0.0.1:8080/
#   scripts/web.sh --port N        serve on port N, 0 to 65535 (0: any free port)
#   scripts/web.sh --host ADDR     serve on ADDR instead of 127.0.0.1; 0.0.0.0 (or ::) is every
#                                  network of this machine, and the addresses to hand out are
#                                  printed: every machine that can reach them can read the site
#   scripts/web.sh --no-build      serve the site as last built: no install, no build
#   scripts/web.sh --build-only    build, do not serve (scripts/test-web.sh, bench-web.sh)
#   scripts/web.sh --archive       build, and write the site as one .tar.gz and one .zip to copy
#                                  to any web server (build-web/phong-demo-site.*), with the
#                                  set-ups of nginx and Apache and a README.txt; do not serve
#   scripts/web.sh --floor ...     also build the minimal page that scripts/bench-web.sh
#                                  measures the page against
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-web"

host=127.0.0.1
port=8080
serve=1
build=1
archive=0
floor=0
usage="usage: web.sh [--host ADDR] [--port N] [--no-build | --build-only | --archive] [--floor]"
while [ $# -gt 0 ]; do
  case "$1" in
    --host) [[ -n "${2:-}" && "$2" != -* ]] || { echo "$usage" >&2; exit 2; }
            host="$2"; shift 2 ;;
    --port) [[ "${2:-}" =~ ^[0-9]{1,5}$ ]] && [ "$2" -le 65535 ] || { echo "$usage" >&2; exit 2; }
            port="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    --build-only) serve=0; shift ;;
    --archive) archive=1; serve=0; shift ;;
    --floor) floor=1; shift ;;
    -h|--help) echo "$usage"; exit 0 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
# Not building and not serving does nothing; not building cannot build what was asked for.
if [ $build -eq 0 ] && { [ $serve -eq 0 ] || [ $floor -eq 1 ]; }; then
  echo "$usage" >&2
  exit 2
fi

fail() { echo "web: $*" >&2; exit 1; }

# Serving needs node alone; building needs Debian's Emscripten (with its prebuilt system
# libraries), acorn for emcc's JavaScript passes, cmake and a host compiler for the
# texture generator, and toml++'s headers for the exercises' files. node and npm are
# installed only when there are none: a newer node may be there.
PACKAGES=()
command -v node >/dev/null || PACKAGES+=(nodejs)
if [ $build -eq 1 ]; then
  PACKAGES+=(emscripten node-acorn build-essential cmake libtomlplusplus-dev)
  command -v npm >/dev/null || PACKAGES+=(npm)
fi
[ ${#PACKAGES[@]} -eq 0 ] || "$ROOT/scripts/install-missing.sh" web "${PACKAGES[@]}"

if [ $build -eq 1 ]; then
  # emcc runs its JavaScript passes with the node on the PATH, which need not search Debian's
  # own module folder, where node-acorn puts acorn.
  # (awk reads the whole list: a reader that stops early would fail the pipe under pipefail.)
  acorn_json="$(dpkg -L node-acorn | awk '/\/acorn\/package\.json$/ && !found { print; found = 1 }')"
  [ -n "$acorn_json" ] || fail "node-acorn is installed but its acorn module was not found"
  export NODE_PATH="$(dirname "$(dirname "$acorn_json")")${NODE_PATH:+:$NODE_PATH}"

  werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  # Configured once, and again only for another setting: the build itself runs cmake again
  # when a CMakeLists.txt changed, and does nothing when nothing did, so that a site that is
  # up to date is served at once.
  # Debian's Emscripten brings its system libraries prebuilt, in a cache it keeps frozen: the
  # first build compiles only the demo's own sources.
  if ! { [ -f "$BUILD/Makefile" ] || [ -f "$BUILD/build.ninja" ]; } ||
     ! grep -qx "PHONG_WARNINGS_AS_ERRORS:BOOL=$werror" "$BUILD/CMakeCache.txt"; then
    log="$(mktemp)"
    # The preset (web/CMakePresets.json) names the tree and Emscripten's toolchain.
    (cd "$ROOT/web" && cmake --preset web -DPHONG_WARNINGS_AS_ERRORS=$werror) >"$log" 2>&1 \
      || { cat "$log" >&2; rm -f "$log"; fail "cmake configure of build-web failed"; }
    rm -f "$log"
  fi
  cmake --build "$BUILD" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" || fail "build of build-web failed"
  if [ $floor -eq 1 ]; then
    cmake --build "$BUILD" --target floor-site || fail "build of the minimal page failed"
  fi
  if [ $archive -eq 1 ]; then
    cmake --build "$BUILD" --target site-archive || fail "writing the site's archives failed"
    echo "web: the site is in build-web/phong-demo-site.tar.gz and build-web/phong-demo-site.zip"
  fi
elif [ ! -f "$BUILD/site/index.html" ]; then
  fail "no site in build-web/site yet: run scripts/web.sh without --no-build to build it"
fi

[ $serve -eq 1 ] || exit 0
exec node "$ROOT/web/serve.mjs" --host "$host" --port "$port" "$BUILD/site"
