#!/usr/bin/env bash
# Shared set-up of the run and test commands: installs the Debian/Ubuntu packages that are
# missing, then configures and builds the demo in build/ (and, with --sanitize, a second
# AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/).
# Safe to run again: it installs nothing when all is there and rebuilds incrementally.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Every package the build, the tests, the benchmarks and the run use.
PACKAGES=(
  build-essential cmake pkg-config              # compiler and build system
  libglfw3-dev libglew-dev libgl-dev libglx-dev # window, OpenGL loader, OpenGL and GLX headers
  libgl1-mesa-dri libglx-mesa0                  # Mesa's OpenGL drivers (llvmpipe without a GPU)
  libgtest-dev libgmock-dev libbenchmark-dev    # tests and benchmarks
  libglm-dev libstb-dev                         # test-only oracles: GLM matrices, stb image codecs
  clang libclang-rt-dev                         # libFuzzer for the fuzz targets
  xvfb xauth xdotool x11-utils imagemagick      # headless display, scripted keys, screenshots
  mesa-utils                                    # glxinfo: the renderer the banner must name
  valgrind                                      # memory checks
)

fail() { echo "setup: $*" >&2; exit 1; }

install_missing() {
  local missing=()
  for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || fail "need root or sudo to install: ${missing[*]}"
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq || fail "apt-get update failed"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" || fail "apt-get install failed for: ${missing[*]}"
}

build() {  # build DIR [cmake options...]
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$ROOT/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null \
    || fail "cmake configure of $dir failed"
  cmake --build "$ROOT/$dir" -j "$(nproc)" || fail "build of $dir failed"
}

command -v dpkg-query >/dev/null || fail "this script expects a Debian or Ubuntu machine (dpkg)"
install_missing

werror=OFF
[ -n "${CI:-}" ] && werror=ON
build build -DPHONG_WARNINGS_AS_ERRORS=$werror
if [ "${1:-}" = "--sanitize" ]; then
  build build-asan -DPHONG_WARNINGS_AS_ERRORS=$werror -DPHONG_SANITIZE=ON
fi
