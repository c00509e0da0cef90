# What the benchmarks that start the real demo under the swap probe (bench/SwapProbe.cpp) share;
# sourced, not run.
#
#   demo_runs_arguments USAGE "$@"   reads BUILD_DIR RUNS [DEMO...]: sets build_dir, runs,
#                                    demos (the build's PhongDemo when none is named), probe,
#                                    work (a scratch folder, removed at exit) and warm (the
#                                    one warm shader cache, in it)
#   wait_until PID CONDITION...      waits until the command CONDITION succeeds, at most 120 s;
#                                    false if it has not by then, or if process PID ("" for
#                                    none) has ended first
#
# The demo's output is files that it writes, so a condition is looked at again every 10 ms;
# the figures are the probe's own clock readings, not the time a loop noticed them.

demo_runs_arguments() {
  local usage="$1" demo
  shift
  [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
  build_dir="$(cd "$1" && pwd)"
  runs="$2"
  shift 2
  demos=()
  for demo in "$@"; do demos+=("$(cd "$(dirname "$demo")" && pwd)/$(basename "$demo")"); done
  [ ${#demos[@]} -gt 0 ] || demos=("$build_dir/bin/PhongDemo")
  probe="$build_dir/bin/SwapProbe.so"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  warm="$work/warm-cache"
  mkdir -p "$warm"
}

wait_until() {
  local pid="$1" deadline=$((SECONDS + 120))
  shift
  until "$@"; do
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || return 1
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.01
  done
}
