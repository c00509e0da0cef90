#!/usr/bin/env bash
# Installs what is missing, builds (normal, sanitizer and clang builds) and runs every test
# headless. It fails when a build warns or fails, when a test fails, and when a test skipped
# that was not expected to; every skipped test is named.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
skipped_exit_code=77  # a test binary's exit code when tests skipped and none failed

if [ "${1:-}" != "--with-display" ]; then
  "$ROOT/scripts/setup.sh" --sanitize
  # Run the rest of this script again on a private Xvfb, whatever display there is: the
  # program tests type keys through XTEST, and those go to whichever window has the focus,
  # on a desktop perhaps the user's own.
  exec "$ROOT/scripts/with-display.sh" --private "$0" --with-display
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan-mesa.supp:print_suppressions=0"

# Each test binary in which tests skipped (CTest lists it as "Skipped") appends a line per
# skipped test to PHONG_SKIP_REPORT (tests/support/TestMain.cpp). A test that asked for the
# shared OpenGL context is marked "(needs OpenGL)" there, whatever reason it gave: each such
# skip fails the command. So does any other skip but the expected ones below, which need no
# OpenGL and cannot run in their build; a test that makes a window of its own, or waits for a
# display, without the shared context is not among them either.
EXPECTED_SKIPS=(
  "build-asan ReadBmp.BufferThatCannotBeAllocatedIsOutOfMemory"  # ASan's reserved address space
)
# check_skips DIR REPORT: names each skip of REPORT that fails the command; false if any.
check_skips() {
  local dir="$1" line binary name ok=0
  local pattern='^phong-test: ([^:]*): skipped ([^ :]*)( [(]needs OpenGL[)])?: '
  while IFS= read -r line; do
    [[ "$line" =~ $pattern ]] || continue
    binary="${BASH_REMATCH[1]}" name="${BASH_REMATCH[2]}"
    if [ -n "${BASH_REMATCH[3]}" ]; then
      echo "test: OpenGL test skipped in $dir: $binary $name" >&2; ok=1
    elif ! printf '%s\n' "${EXPECTED_SKIPS[@]}" | grep -qxF "$dir $name"; then
      echo "test: unexpected skip in $dir: $binary $name" >&2; ok=1
    fi
  done <"$2"
  return $ok
}
skip_reports="$(mktemp -d)"
trap 'rm -rf "$skip_reports"' EXIT
status=0
for dir in build build-asan; do
  echo "== tests in $dir"
  report="$skip_reports/$dir"
  : >"$report"
  (cd "$ROOT/$dir" && PHONG_SKIP_REPORT="$report" ctest --output-on-failure -j "$(nproc)") || status=1
  [ -s "$report" ] || continue
  echo "== skipped tests in $dir"
  sed 's/^phong-test: /  /' "$report"
  check_skips "$dir" "$report" || status=1
done

# Memory checks: valgrind memcheck over the test binaries that need no OpenGL (the driver's
# own allocations would drown the report), each in a scratch directory of its own.
MEMCHECK_TESTS=(AssertTest LinearR4Test BmpImageTest GlShaderMgrLoadTest LumoraTest
                SurfaceOfRevolutionTest BmpWriterTest TextureSetTest WebGlTranslationTest)
echo "== memcheck of the tests without OpenGL"
memcheck_dir="$ROOT/build/memcheck"
rm -rf "$memcheck_dir"
for name in "${MEMCHECK_TESTS[@]}"; do
  mkdir -p "$memcheck_dir/$name"
  (
    cd "$memcheck_dir/$name"
    code=0
    PHONG_RUN_DIR="$ROOT/build/run" valgrind -q --error-exitcode=1 --leak-check=full \
      --errors-for-leak-kinds=definite,indirect "$ROOT/build/bin/$name" >valgrind.log 2>&1 || code=$?
    if [ $code -eq 0 ]; then
      echo "memcheck: $name passed"
    elif [ $code -eq $skipped_exit_code ]; then  # no memory error; the tests that skipped are named above
      echo "memcheck: $name passed, but tests skipped: $(grep -c '^phong-test: .*: skipped ' valgrind.log)"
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
