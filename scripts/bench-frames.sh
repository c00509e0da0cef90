#!/usr/bin/env bash
# The desktop demo's frames from the very first one: how long each picture waits for the one
# before, while the programs not drawn yet are made ready between frames, and the first G and
# the first F5 after start. bench/SwapProbe (preloaded) writes the time of every swap;
# xdotool sends the keys.
#
#   scripts/bench-frames.sh BUILD_DIR RUNS [DEMO...]
#
# Each DEMO (default: BUILD_DIR/bin/PhongDemo) is started, from BUILD_DIR/run, RUNS times with
# a cold Mesa shader cache (a new, empty one each time) and RUNS times with a warm one (one
# private cache, filled by a run of each demo beforehand), in turn, twice each way:
#   - no key until FRAMES swaps (default 60), then F5, then FRAMES swaps more;
#   - G as soon as the window has the focus after the first swap, then FRAMES swaps more.
# A frame's wait is the time from one swap's return to the next; a key's latency runs from
# just before xdotool is started to the return of the first swap after the key callback ran.
# Prints "DEMO<tab>CACHE<tab>FIGURE<tab>MEDIAN_MS", medians of the runs. Needs a display of
# its own (scripts/with-display.sh --private): the keys go to the window with the focus.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/swap-probe-runs.sh"
demo_runs_arguments "usage: bench-frames.sh BUILD_DIR RUNS [DEMO...]" "$@"
frames="${FRAMES:-60}"
shown=8  # the first frames' waits, one figure each

# count FILE: lines in FILE so far (0 before it exists).
count() { if [ -f "$1" ]; then wc -l <"$1"; else echo 0; fi; }
at_least() { [ "$(count "$1")" -ge "$2" ]; }
key_seen() { grep -q '^key_swap_ns ' "$1" 2>/dev/null; }

# longest FRAMES_FILE FROM TO: the longest wait, in ms, of swaps FROM+1 to TO (1 = the first).
longest() { awk -v a="$2" -v b="$3" 'NR > a && NR <= b { w = ($1 - p) / 1e6; if (w > m) m = w } { p = $1 } END { printf "%.1f\n", m }' "$1"; }

# one DEMO CACHE_DIR SCENARIO TSV: one run (SCENARIO f5 or g); appends "FIGURE<tab>MS" to TSV.
one() {
  local demo="$1" cache="$2" scenario="$3" tsv="$4" out="$work/probe.out" log="$work/frames"
  rm -f "$out" "$log"
  (cd "$build_dir/run" && MESA_SHADER_CACHE_DIR="$cache" PHONG_PROBE_OUT="$out" PHONG_PROBE_FRAMES="$log" \
     LD_PRELOAD="$probe" exec "$demo" >"$work/demo.out" 2>"$work/demo.err") &
  local pid=$!
  wait_until $pid at_least "$log" 1 || { echo "bench-frames: $demo did not swap a frame" >&2; cat "$work/demo.err" >&2; return 1; }
  local win
  win=$(timeout 20 xdotool search --sync --pid $pid --name '^Phong Demo$' | head -1)
  xdotool windowfocus --sync "$win"
  local key=F5 figure="F5: programs rebuilt" sent
  if [ "$scenario" = f5 ]; then
    wait_until $pid at_least "$log" "$frames" || { echo "bench-frames: $demo stopped drawing" >&2; return 1; }
    awk -v n="$shown" 'NR > 1 && NR <= n + 1 { printf "frame %d: its wait\t%.1f\n", NR, ($1 - p) / 1e6 } { p = $1 }' "$log" >>"$tsv"
    printf 'longest wait of frames 2 to %d\t%s\n' "$frames" "$(longest "$log" 1 "$frames")" >>"$tsv"
  else
    key=g figure="G at start"
  fi
  local before
  before=$(count "$log")
  sent="$(date +%s%N)"
  xdotool key "$key"
  wait_until $pid key_seen "$out" || { echo "bench-frames: no picture after $key" >&2; return 1; }
  awk -v s="$sent" -v f="$figure" '$1 == "key_swap_ns" { printf "%s: key to picture\t%.1f\n", f, ($2 - s) / 1e6; exit }' "$out" >>"$tsv"
  wait_until $pid at_least "$log" $((before + frames)) || { echo "bench-frames: $demo stopped drawing after $key" >&2; return 1; }
  printf '%s: longest wait of the %d frames after\t%s\n' "$figure" "$frames" "$(longest "$log" "$before" $((before + frames)))" >>"$tsv"
  xdotool key Escape
  local deadline=$((SECONDS + 120))
  while kill -0 $pid 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
  kill -0 $pid 2>/dev/null && { kill $pid; echo "bench-frames: $demo did not end" >&2; }
  wait $pid || true
}

for demo in "${demos[@]}"; do
  for scenario in f5 g; do one "$demo" "$warm" $scenario /dev/null; done  # fills the warm cache
done
tsv_of() { echo "$work/$(basename "$1").$(dirname "$1" | md5sum | cut -c1-8).$2.tsv"; }
for _ in $(seq "$runs"); do
  for demo in "${demos[@]}"; do
    for scenario in f5 g; do
      cold="$(mktemp -d "$work/cold.XXXXXX")"
      one "$demo" "$cold" $scenario "$(tsv_of "$demo" cold)"
      rm -rf "$cold"
      one "$demo" "$warm" $scenario "$(tsv_of "$demo" warm)"
    done
  done
done
for demo in "${demos[@]}"; do
  for cache in cold warm; do
    tsv="$(tsv_of "$demo" $cache)"
    cut -f1 "$tsv" | awk '!seen[$0]++' | while IFS= read -r figure; do
      awk -F'\t' -v f="$figure" '$1 == f { print $2 }' "$tsv" | sort -n |
        awk -v d="$demo" -v c="$cache" -v f="$figure" '{ v[NR] = $1 }
          END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                printf "%s\t%s\t%s\t%.1f\n", d, c, f, m }'
    done
  done
done
