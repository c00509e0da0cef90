#!/usr/bin/env bash
# Shared set-up of the run, test and benchmark commands: installs the Debian/Ubuntu packages
# that are missing, then configures and builds in build/.
#
#   scripts/setup.sh --demo       the demo's packages only; builds the demo (scripts/run.sh)
#   scripts/setup.sh              every package; builds the demo, the tests and the benchmarks
#   scripts/setup.sh --sanitize   the same, and the tests again in build-asan/ under
#                                 AddressSanitizer + UndefinedBehaviorSanitizer, and every
#                                 target with clang and warnings as errors in build-clang/
#                                 (scripts/test.sh)
#
# Safe to run again: it installs nothing when all is there and rebuilds incrementally.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What building and running the demo needs.
DEMO_PACKAGES=(
  build-essential cmake pkg-config              # compiler and build system
  libglfw3-dev libglew-dev libgl-dev            # window, OpenGL loader, OpenGL (GLVND) headers
  libgl1-mesa-dri libglx-mesa0                  # Mesa's OpenGL drivers (llvmpipe without a GPU)
  libimgui-dev                                  # Dear ImGui: the desktop's parameter panel
  libtomlplusplus-dev                           # toml++: the exercises' files
)
# What the tests, the benchmarks and the checks around them need besides.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev    # tests and benchmarks
  libglm-dev libstb-dev                         # test-only oracles: GLM matrices, stb image codecs
  clang libclang-rt-dev                         # libFuzzer for the fuzz targets
  xvfb xauth xdotool x11-utils imagemagick      # headless display, scripted keys, screenshots
  mesa-utils                                    # glxinfo: the renderer the banner must name
  valgrind                                      # memory checks
  glslang-tools                                 # glslangValidator: the GLSL files' shaders alone
  python3                                       # holds the package locks in PackageLockTest
)

mode="${1:-}"
case "$mode" in
  --demo) PACKAGES=("${DEMO_PACKAGES[@]}") ;;
  ""|--sanitize) PACKAGES=("${DEMO_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "usage: setup.sh [--demo | --sanitize]" >&2; exit 2 ;;
esac

fail() { echo "setup: $*" >&2; exit 1; }

configure() {  # configure DIR [cmake options...]: the demo alone, as a plain configure has it
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$ROOT/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null \
    || fail "cmake configure of $dir failed"
}
configure_preset() {  # configure_preset NAME [cmake options...]: a build tree of CMakePresets.json
  local name="$1"; shift
  (cd "$ROOT" && cmake --preset "$name" "$@" >/dev/null) || fail "cmake configure of preset $name failed"
}
build() {  # build DIR [targets...]: all targets when none is named
  local dir="$1"; shift
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  cmake --build "$ROOT/$dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}" || fail "build of $dir failed"
}

"$ROOT/scripts/install-missing.sh" setup "${PACKAGES[@]}"

werror=OFF
[ -n "${CI:-}" ] && werror=ON
if [ "$mode" = --demo ]; then
  # The tests and benchmarks stay as build/ has them: off in a new build/, on after the test
  # or benchmark command has built there. Either way only the demo is built now.
  configure build -DPHONG_WARNINGS_AS_ERRORS=$werror
  build build PhongDemo
  exit 0
fi
# The build trees are CMakePresets.json's: default (build/), asan and clang.
configure_preset default -DPHONG_WARNINGS_AS_ERRORS=$werror
build build
if [ "$mode" = --sanitize ]; then
  # The benchmarks measure the normal build only.
  configure_preset asan -DPHONG_WARNINGS_AS_ERRORS=$werror
  build build-asan
  # Every target again with clang, whose warnings gcc lacks, as errors whatever CI says: this
  # build only compiles, nothing runs from it. Unoptimised, for speed; clang's warnings do
  # not depend on optimisation.
  configure_preset clang
  build build-clang
fi
