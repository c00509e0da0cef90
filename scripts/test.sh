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

if [ $status -ne 0 ]; then
  echo "test: FAILED" >&2
  exit 1
fi
echo "test: all suites passed"
