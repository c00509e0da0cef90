#!/usr/bin/env bash
# Installs what is missing, builds (normal and sanitizer builds) and runs every test headless.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ "${1:-}" != "--with-display" ]; then
  "$ROOT/scripts/setup.sh" --sanitize
  # Run the rest of this script again with a display (a private Xvfb when there is none).
  exec "$ROOT/scripts/with-display.sh" "$0" --with-display
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan-mesa.supp:print_suppressions=0"

status=0
for dir in build build-asan; do
  echo "== tests in $dir"
  (cd "$ROOT/$dir" && ctest --output-on-failure -j "$(nproc)") || status=1
done

# Memory checks: valgrind memcheck over the test binaries that need no OpenGL (the driver's
# own allocations would drown the report), each in a scratch directory of its own.
MEMCHECK_TESTS=(AssertTest LinearR4Test BmpImageTest GlShaderMgrLoadTest LumoraTest
                SurfaceOfRevolutionTest BmpWriterTest TextureSetTest)
echo "== memcheck of the tests without OpenGL"
memcheck_dir="$ROOT/build/memcheck"
rm -rf "$memcheck_dir"
for name in "${MEMCHECK_TESTS[@]}"; do
  mkdir -p "$memcheck_dir/$name"
  (
    cd "$memcheck_dir/$name"
    if PHONG_RUN_DIR="$ROOT/build/run" valgrind -q --error-exitcode=1 --leak-check=full \
         --errors-for-leak-kinds=definite,indirect "$ROOT/build/bin/$name" >valgrind.log 2>&1; then
      echo "memcheck: $name passed"
    else
      echo "memcheck: $name FAILED"; tail -30 valgrind.log; exit 1
    fi
  ) &
done
for job in $(jobs -p); do wait "$job" || status=1; done

echo "== fuzzing the file readers (15 s each)"
"$ROOT/scripts/fuzz.sh" || status=1

echo "== soak run of the program (20 s)"
"$ROOT/scripts/soak.sh" 20 || status=1

echo "== the web build in headless Chromium"
"$ROOT/scripts/test-web.sh" || status=1

if [ $status -ne 0 ]; then
  echo "test: FAILED" >&2
  exit 1
fi
echo "test: all suites passed"
