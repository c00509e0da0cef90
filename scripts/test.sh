#!/usr/bin/env bash
# Installs what is missing, builds (normal, sanitizer and clang builds) and runs every test
# headless. It fails when a build warns or fails, when a test fails, and when a test skipped
# that was not expected to; every skipped test is named.
#
# It runs in stages, each announced with what runs and why. Each stage's output goes to its
# log in build-logs/; the end of the log is shown when the stage fails. The run ends with one
# table: each stage, its result, its counts and its seconds, and for a failure the log to read.
#
#   scripts/test.sh                     every stage
#   scripts/test.sh --only ctest,soak   the set-up, then only the stages named (of layout, ctest,
#                                       memcheck, fuzzing, soak, browser)
#
# Which tests need OpenGL, which run under memcheck and which skips are expected are the
# tests' CTest labels (tests/CMakeLists.txt), read here from the build trees.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LOGS="$ROOT/build-logs"
STAGES="$LOGS/stages.tsv"  # a row a stage: name, result, run, failed, skipped, seconds, log
skipped_exit_code=77       # a test binary's exit code when tests skipped and none failed

# stage NAME WHY: announces the stage that starts.
stage() {
  stage_name="$1" stage_start=$SECONDS
  echo "== $1: $2"
}
# end_stage RESULT LOG [RUN FAILED SKIPPED]: records the stage that ends; for a failure, shows
# the end of its log.
end_stage() {
  local result="$1" log="$2" run="${3:--}" failed="${4:--}" skipped="${5:--}"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$stage_name" "$result" "$run" "$failed" "$skipped" \
    "$((SECONDS - stage_start))" "${log#"$ROOT/"}" >>"$STAGES"
  local counts=""
  [ "$run" = - ] || counts=": $run run, $failed failed, $skipped skipped"
  echo "   $stage_name $result$counts, in $((SECONDS - stage_start)) s"
  if [ "$result" != passed ]; then
    echo "== $stage_name FAILED; the end of $log:"
    tail -n 60 "$log" | sed 's/^/  | /'
  fi
}
# print_table: the stages' table, the total of the test stages' counts, and the verdict;
# false when a stage failed.
print_table() {
  local failed_stages
  echo
  awk -F'\t' '
    BEGIN { printf "%-38s %-7s %6s %7s %8s %8s  %s\n", "stage", "result", "run", "failed", "skipped", "seconds", "log" }
    { printf "%-38s %-7s %6s %7s %8s %8s  %s\n", $1, $2, $3, $4, $5, $6, ($2 == "passed" ? "" : $7)
      if ($3 != "-") { run += $3; failed += $4; skipped += $5 } }
    END { printf "total: %d passed, %d failed, %d skipped\n", run - failed, failed, skipped }
  ' "$STAGES"
  failed_stages="$(awk -F'\t' '$2 != "passed" { print $1 }' "$STAGES" | paste -sd, - | sed 's/,/, /g')"
  if [ -n "$failed_stages" ]; then
    echo "test: FAILED: $failed_stages" >&2
    return 1
  fi
  echo "test: all suites passed"
}

stages_known="layout,ctest,memcheck,fuzzing,soak,browser"
if [ "${1:-}" = "--only" ]; then
  [ -n "${2:-}" ] || { echo "usage: test.sh [--only STAGE,...] (stages: $stages_known)" >&2; exit 2; }
  for wanted in ${2//,/ }; do
    [[ ",$stages_known," == *",$wanted,"* ]] \
      || { echo "test: no stage '$wanted' (stages: $stages_known)" >&2; exit 2; }
  done
  export PHONG_TEST_ONLY="$2"
  shift 2
elif [ $# -gt 0 ]; then
  echo "usage: test.sh [--only STAGE,...] (stages: $stages_known)" >&2; exit 2
fi
# runs STAGE: whether the stage runs in this run.
runs() { [[ ",${PHONG_TEST_ONLY:-$stages_known}," == *",$1,"* ]]; }

source "$ROOT/scripts/opening.sh"
if [ -z "${PHONG_ON_PRIVATE_DISPLAY:-}" ]; then
  rm -rf "$LOGS"
  mkdir -p "$LOGS"
  : >"$STAGES"
  if runs layout; then
    stage "layout" "every include of the sources runs one way, from the platforms down to the subsystems, and no two files use each other (scripts/check-layout.sh)"
    if "$ROOT/scripts/check-layout.sh" >"$LOGS/layout.log" 2>&1; then
      end_stage passed "$LOGS/layout.log" 1 0 0
    else
      end_stage FAILED "$LOGS/layout.log" 1 1 0
    fi
  fi
  stage "set-up" "installs the missing packages, then builds the demo, the tests and the benchmarks in build/, the tests again under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/, and everything with clang, its warnings as errors, in build-clang/"
  if "$ROOT/scripts/setup.sh" --sanitize >"$LOGS/set-up.log" 2>&1; then
    end_stage passed "$LOGS/set-up.log"
  else
    end_stage FAILED "$LOGS/set-up.log"
    print_table || exit 1
  fi
  # The rest of this script runs again on a private Xvfb, whatever display there is: the
  # program tests type keys.
  again_on_private_display
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan-mesa.supp:print_suppressions=0"

# ctest_names DIR OPTIONS...: the names of the tests of DIR that `ctest -N OPTIONS` lists.
ctest_names() {
  (cd "$ROOT/$1" && ctest -N "${@:2}") | sed -n 's/^ *Test *#[0-9]*: //p'
}
# check_labels DIR: names each test of DIR with no kind (nogl, gl or program: tests/CMakeLists.txt
# says what each means); false if any. A test with no kind could skip unnoticed.
check_labels() {
  local name ok=0
  while IFS= read -r name; do
    echo "test: $name in $1 has no kind among its labels (nogl, gl or program); phong_add_test gives one"
    ok=1
  done < <(ctest_names "$1" -LE '^(nogl|gl|program)$')
  return $ok
}
# Each test binary in which tests skipped (CTest lists it as "Skipped") appends a line per
# skipped test to PHONG_SKIP_REPORT (tests/support/TestMain.cpp), marked "(needs OpenGL)" when
# it asked for the shared OpenGL context. A skip fails the command, but for a test case that
# its build expects to skip (a label expected-skip=Suite.Name: a case that cannot run in that
# build for a reason of its own, as a memory limit under AddressSanitizer) and that did not
# ask for OpenGL. A nogl test runs with no display, so a case of one that asks for OpenGL
# skips, and fails the command too: its label is wrong.
# check_skips DIR REPORT: names each skip of REPORT that fails the command; false if any.
check_skips() {
  local dir="$1" line binary name ok=0 nogl expected
  local pattern='^phong-test: ([^:]*): skipped ([^ :]*)( [(]needs OpenGL[)])?: '
  nogl="$(ctest_names "$dir" -L '^nogl$')"
  expected="$(cd "$ROOT/$dir" && ctest --print-labels | sed -n 's/^ *expected-skip=//p')"
  while IFS= read -r line; do
    [[ "$line" =~ $pattern ]] || continue
    binary="${BASH_REMATCH[1]}" name="${BASH_REMATCH[2]}"
    if [ -n "${BASH_REMATCH[3]}" ] && grep -qxF "$binary" <<<"$nogl"; then
      echo "test: $binary is labelled nogl but $name asked for OpenGL, in $dir"; ok=1
    elif [ -n "${BASH_REMATCH[3]}" ]; then
      echo "test: OpenGL test skipped in $dir: $binary $name"; ok=1
    elif ! grep -qxF "$name" <<<"$expected"; then
      if grep -qxF "$binary" <<<"$nogl"; then
        echo "test: unexpected skip in $dir: $binary $name"; ok=1
      else
        echo "test: OpenGL test skipped in $dir: $binary $name"; ok=1
      fi
    fi
  done <"$2"
  return $ok
}

for dir in build build-asan; do
  runs ctest || break
  case $dir in
    build) why="the unit, OpenGL and program tests (llvmpipe on this private display)"; preset=default ;;
    build-asan) why="the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"; preset=asan ;;
  esac
  stage "ctest in $dir/" "$why"
  log="$LOGS/ctest-$dir.log" report="$LOGS/skipped-$dir.txt"
  : >"$report"
  result=passed
  (cd "$ROOT" && PHONG_SKIP_REPORT="$report" ctest --preset $preset -j "$(nproc)") \
    >"$log" 2>&1 || result=FAILED
  check_labels "$dir" >>"$log" || result=FAILED
  if [ -s "$report" ]; then
    echo "  skipped tests (counted in 'skipped'; the test binaries that hold them pass):"
    sed 's/^phong-test: /    /' "$report"
    check_skips "$dir" "$report" >>"$log" || result=FAILED
  fi
  grep '^test: ' "$log" | sed 's/^/  /' || true
  summary="$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$log" | tail -1)"
  if [[ "$summary" =~ ^([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+)$ ]]; then
    end_stage $result "$log" "${BASH_REMATCH[2]}" "${BASH_REMATCH[1]}" "$(wc -l <"$report")"
  else
    end_stage FAILED "$log"  # ctest did not get as far as its summary
  fi
done

# Memory checks: valgrind memcheck over the test binaries labelled memcheck, which need no
# OpenGL (the driver's own allocations would drown the report), each in a scratch directory of
# its own and with no display, as CTest runs them.
if runs memcheck; then
mapfile -t MEMCHECK_TESTS < <(ctest_names build -L '^memcheck$')
stage "memcheck" "valgrind's memcheck over the ${#MEMCHECK_TESTS[@]} test binaries that need no OpenGL: reads of uninitialised memory and leaks that the sanitizers miss"
memcheck_dir="$ROOT/build/memcheck"
log="$LOGS/memcheck.log"
rm -rf "$memcheck_dir"
for name in "${MEMCHECK_TESTS[@]}"; do
  mkdir -p "$memcheck_dir/$name"
  (
    cd "$memcheck_dir/$name"
    code=0
    PHONG_RUN_DIR="$ROOT/build/run" env -u DISPLAY -u WAYLAND_DISPLAY valgrind -q --error-exitcode=1 --leak-check=full \
      --errors-for-leak-kinds=definite,indirect "$ROOT/build/bin/$name" >valgrind.log 2>&1 || code=$?
    if [ $code -eq 0 ]; then
      echo "memcheck: $name passed"
    elif [ $code -eq $skipped_exit_code ]; then  # no memory error; the tests that skipped are named above
      echo "memcheck: $name passed, but tests skipped: $(grep -c '^phong-test: .*: skipped ' valgrind.log)"
    else
      echo "memcheck: $name FAILED"; tail -30 valgrind.log; exit 1
    fi
  ) >"$memcheck_dir/$name.out" 2>&1 &
done
result=passed
for job in $(jobs -p); do wait "$job" || result=FAILED; done
cat "$memcheck_dir"/*.out >"$log"
end_stage $result "$log" "${#MEMCHECK_TESTS[@]}" "$(grep -c '^memcheck: .* FAILED$' "$log" || true)" 0
fi

if runs fuzzing; then
stage "fuzzing" "each file reader's libFuzzer target for 15 s, under the sanitizers, from its seeds"
log="$LOGS/fuzz.log"
result=passed
"$ROOT/scripts/fuzz.sh" >"$log" 2>&1 || result=FAILED
grep -E '^fuzz: [A-Za-z]+ (passed|FAILED)' "$log" | sed 's/^/  /' || true
end_stage $result "$log" 2 "$(grep -c '^fuzz: [A-Za-z]* FAILED' "$log" || true)" 0
fi

if runs soak; then
stage "soak" "the real program for 20 s under a random storm of key presses and resizes: no error, no assertion, no growth of memory"
log="$LOGS/soak.log"
result=passed
"$ROOT/scripts/soak.sh" 20 >"$log" 2>&1 || result=FAILED
grep '^soak: ' "$log" | sed 's/^/  /' || true
end_stage $result "$log" 1 "$([ $result = passed ] && echo 0 || echo 1)" 0
fi

if runs browser; then
stage "browser" "the web build with Emscripten, then its page in headless Chromium: pictures against the desktop's references, the panels, the editor, the server"
log="$LOGS/browser.log"
result=passed
"$ROOT/scripts/test-web.sh" >"$log" 2>&1 || result=FAILED
count() { sed -n "s/^# $1 \([0-9]*\)$/\1/p" "$log" | tail -1; }
if [ -n "$(count tests)" ]; then
  echo "  $(count pass) passed, $(count fail) failed, $(count skipped) skipped, $(count cancelled) cancelled"
  # A cancelled test (its file ended early) counts as failed; a skip as a failure too, since
  # every browser test must run here.
  [ "$(count skipped)" = 0 ] || result=FAILED
  end_stage $result "$log" "$(count tests)" "$(( $(count fail) + $(count cancelled) ))" "$(count skipped)"
else
  end_stage FAILED "$log"  # the build or the runner failed before any test ran
fi
fi

print_table
