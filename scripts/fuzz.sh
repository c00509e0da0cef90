#!/usr/bin/env bash
# Fuzzes the two file readers (BmpImage::ReadBmp, GlShaderMgr::LoadShaderSource) with
# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   scripts/fuzz.sh                  each target for 15 s (part of scripts/test.sh)
#   scripts/fuzz.sh --long MINUTES   each target for MINUTES minutes, both at once
#
# Builds build-fuzz/ with clang and writes the seed corpora (tests/fuzz/MakeFuzzSeeds plus the
# demo's own GLSL files). The short run starts from the seeds alone every time; a long run
# keeps what it learns in build-fuzz/corpus/ and starts from it the next time. Any crash,
# leak, hang (10 s per input), out-of-memory or failed check of a target fails the script;
# the input that caused it is left in build-fuzz/findings/TARGET/ and the log's end printed.
# Every input found so far is kept as a case of the unit tests.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-fuzz"

seconds=15
parallel=0
corpora="$BUILD/corpus-short"
if [ "${1:-}" = "--long" ]; then
  [[ "${2:-}" =~ ^[0-9]+$ ]] && [ "$2" -gt 0 ] || { echo "usage: fuzz.sh [--long MINUTES]" >&2; exit 2; }
  seconds=$(( $2 * 60 ))
  parallel=1
  corpora="$BUILD/corpus"
elif [ $# -ne 0 ]; then
  echo "usage: fuzz.sh [--long MINUTES]" >&2
  exit 2
fi

command -v clang++ >/dev/null || { echo "fuzz: clang++ not found (scripts/setup.sh installs it)" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPHONG_FUZZ=ON -DPHONG_BUILD_TESTS=OFF -DPHONG_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$BUILD" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target BmpImageFuzz GlShaderMgrFuzz MakeFuzzSeeds >/dev/null

seeds="$BUILD/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/bmp" "$seeds/glsl"
[ $parallel -eq 1 ] || rm -rf "$corpora"
"$BUILD/bin/MakeFuzzSeeds" "$seeds"
cp "$ROOT/glsl/"*.glsl "$seeds/glsl/"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The block store only grows with every new block name, so it slows a single process down
# over the minutes; a long run restarts the target every few minutes from its corpus.
chunk=300

# fuzz TARGET KIND: runs one target for $seconds; its output goes to build-fuzz/TARGET.log.
fuzz() {
  local target="$1" kind="$2"
  local corpus="$corpora/$kind" findings="$BUILD/findings/$target" log="$BUILD/$target.log"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  : >"$log"
  local left=$seconds runs=0 execs=0
  while [ "$left" -gt 0 ]; do
    local now=$(( left < chunk ? left : chunk ))
    # The readers' own messages about each bad input are dropped from the log.
    if ! "$BUILD/bin/$target" -max_total_time="$now" -timeout=10 -rss_limit_mb=2048 \
         -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds/$kind" 2>&1 \
         | grep -a -v -e '^GlShaderMgr::[A-Za-z]*: ' -e '^     Error on line ' \
             -e '^Not a valid 24-bit, BI_RGB, bitmap file: ' -e '^Premature end of file: ' \
         >>"$log"; then
      echo "fuzz: $target FAILED; the input is in $findings/, the end of $log:" >&2
      tail -40 "$log" >&2
      return 1
    fi
    runs=$(grep -o 'number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
    execs=$(( execs + runs ))
    left=$(( left - now ))
  done
  echo "fuzz: $target passed: $execs inputs in ${seconds} s, corpus $(ls "$corpus" | wc -l) files"
}

status=0
if [ $parallel -eq 1 ]; then
  fuzz BmpImageFuzz bmp & bmp_pid=$!
  fuzz GlShaderMgrFuzz glsl & glsl_pid=$!
  wait $bmp_pid || status=1
  wait $glsl_pid || status=1
else
  fuzz BmpImageFuzz bmp || status=1
  fuzz GlShaderMgrFuzz glsl || status=1
fi
exit $status
