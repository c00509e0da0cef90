#!/usr/bin/env bash
# The latency of the desktop demo's teaching keys: from the moment a key is sent to the return
# of the first swap after the program's key callback ran, the first picture that shows it.
# bench/SwapProbe (preloaded) notes that swap; xdotool sends the keys.
#
#   scripts/bench-keys.sh [--firsts] BUILD_DIR RUNS [DEMO...]
#
# Each DEMO (default: BUILD_DIR/bin/PhongDemo) is started RUNS times with a cold Mesa shader
# cache (a new, empty one each time) and RUNS times with a warm one (one private cache, filled
# by a run of each demo beforehand), in turn, from BUILD_DIR/run. In each run the demo waits
# for its first swap and SETTLE_FRAMES more swaps (default 180, 3 s at 60 frames a second: a
# user's first key comes later than that), then gets G, G, G, G, Tab, Tab, F5, each once the
# picture of the one before and GAP_FRAMES more (default 18) have been swapped, then Escape.
#
# With --firsts, the first use of P, Tab, X and of a click on the picture instead, each in a
# start-up of its own (RUNS of each per cache state), so that nothing the other ones built is
# there yet: P, P, P (the probe on, off, on again); Tab, Tab, Tab; X, X, X; and P, Tab, then
# a click on the picture and a second click elsewhere (a click places the probe only while it
# is on and the panel is shown). The mouse is moved to each click's place some frames before
# the click, so that the click's frame is the one that places the probe.
#
# Prints one line per figure: "DEMO<tab>CACHE<tab>FIGURE<tab>MEDIAN_MS", and "first swap"
# from launch, all as medians of the runs. Needs a display of its own
# (scripts/with-display.sh --private): the keys go to the window with the focus.
set -euo pipefail
firsts=0
[ "${1:-}" = --firsts ] && { firsts=1; shift; }
source "$(dirname "${BASH_SOURCE[0]}")/swap-probe-runs.sh"
demo_runs_arguments "usage: bench-keys.sh [--firsts] BUILD_DIR RUNS [DEMO...]" "$@"
settle_frames="${SETTLE_FRAMES:-180}"
gap_frames="${GAP_FRAMES:-18}"  # a few frames between keys, as a user's hand leaves them

# The scenarios: one start-up each, the keys in the order sent, with the figure each one's
# latency is ("" for a key whose latency is not a figure of its scenario). A key is an xdotool
# key name, "click" (a left click where the mouse is) or "move:FX,FY" (the mouse moved to that
# fraction of the window's width and height from its top left; no figure: only frames are
# waited for after it). A click's time is that of xdotool's click alone: the move before it,
# with the window's geometry it needs, is done and drawn beforehand.
# shellcheck disable=SC2034  # the arrays are read through one()'s namerefs, by their names
if [ $firsts -eq 0 ]; then
  scenarios=(keys)
  keys_keys=(g g g g Tab Tab F5)
  keys_figures=("G: per pixel, halfway vector"
                "G: the first per-vertex model"
                "G: the second per-vertex model"
                "G: back to the start model"
                "Tab: the panel shown"
                "Tab: the panel hidden"
                "F5: programs rebuilt")
else
  scenarios=(probe panel split click)
  probe_keys=(p p p)
  probe_figures=("P: the probe on, the first time" "P: the probe off" "P: the probe on again")
  panel_keys=(Tab Tab Tab)
  panel_figures=("Tab: the panel shown, the first time" "Tab: the panel hidden" "Tab: the panel shown again")
  split_keys=(x x x)
  split_figures=("X: the split view on, the first time" "X: the split view off" "X: the split view on again")
  click_keys=(p Tab "move:0.75,0.5" click "move:0.6,0.4" click)
  click_figures=("" "" "" "click: the probe placed, the first time" "" "click: the probe placed again")
fi

# swaps FILE: the swaps the probe has counted so far (0 before the first).
swaps() { local n; n="$(tr -d ' \n' <"$1" 2>/dev/null || true)"; echo "${n:-0}"; }

# The conditions waited for: N swaps counted in FILE; FILE not empty; more lines of FILE
# starting with KEY than N; process PID ended.
swapped() { [ "$(swaps "$1")" -ge "$2" ]; }
written() { [ -s "$1" ]; }
more_lines() { [ "$(lines "$1" "$2")" -gt "$3" ]; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# lines FILE KEY: how many lines of FILE start with KEY.
lines() { if [ -f "$1" ]; then grep -c "^$2 " "$1" || true; else echo 0; fi; }

# send WINDOW KEY: sends one key, click or mouse move (see the scenarios) to the window.
send() {
  local win="$1" key="$2" fx fy w h
  case "$key" in
    move:*)
      IFS=, read -r fx fy <<<"${key#*:}"
      eval "$(xdotool getwindowgeometry --shell "$win")"
      w=$WIDTH h=$HEIGHT
      xdotool mousemove --window "$win" "$(awk -v f="$fx" -v n="$w" 'BEGIN { printf "%d", f * n }')" \
        "$(awk -v f="$fy" -v n="$h" 'BEGIN { printf "%d", f * n }')"
      ;;
    click) xdotool click 1 ;;
    *) xdotool key "$key" ;;
  esac
}

# one DEMO CACHE_DIR TSV SCENARIO: one run; appends "FIGURE<tab>MS" lines to TSV.
one() {
  local demo="$1" cache="$2" tsv="$3" scenario="$4" out="$work/probe.out" count="$work/swaps"
  local -n keys="${scenario}_keys" figures="${scenario}_figures"
  rm -f "$out" "$count"
  local t0
  t0="$(date +%s%N)"
  (cd "$build_dir/run" && MESA_SHADER_CACHE_DIR="$cache" PHONG_PROBE_OUT="$out" PHONG_PROBE_SWAPS="$count" \
     PHONG_PROBE_T0="$t0" LD_PRELOAD="$probe" exec "$demo" >"$work/demo.out" 2>"$work/demo.err") &
  local pid=$!
  wait_until $pid written "$out" \
    || { echo "bench-keys: $demo did not swap a frame" >&2; cat "$work/demo.err" >&2; return 1; }
  printf 'first swap\t%s\n' "$(awk '$1 == "first_swap_ms" { print $2 }' "$out")" >>"$tsv"
  local win
  win=$(timeout 20 xdotool search --sync --pid $pid --name '^Phong Demo$' | head -1)
  xdotool windowfocus --sync "$win"
  wait_until $pid swapped "$count" $((1 + settle_frames)) || { echo "bench-keys: $demo drew no frames" >&2; return 1; }
  local i
  for i in "${!keys[@]}"; do
    local before sent
    before=$(lines "$out" key_swap_ns)
    sent="$(date +%s%N)"
    send "$win" "${keys[$i]}"
    if [ "${keys[$i]%%:*}" != move ]; then
      wait_until $pid more_lines "$out" key_swap_ns "$before" \
        || { echo "bench-keys: no picture after ${keys[$i]}" >&2; return 1; }
      [ -z "${figures[$i]}" ] ||
        awk -v s="$sent" -v f="${figures[$i]}" '$1 == "key_swap_ns" { last = $2 } END { printf "%s\t%.1f\n", f, (last - s) / 1e6 }' "$out" >>"$tsv"
    fi
    wait_until $pid swapped "$count" $(($(swaps "$count") + gap_frames)) \
      || { echo "bench-keys: $demo stopped drawing after ${keys[$i]}" >&2; return 1; }
  done
  xdotool key Escape
  wait_until "" ended $pid || { kill $pid; echo "bench-keys: $demo did not end" >&2; }
  wait $pid || true
}

# tsv DEMO SCENARIO CACHE: the file of one demo's figures.
tsv() { echo "$work/$(basename "$1").$(dirname "$1" | md5sum | cut -c1-8).$2.$3.tsv"; }
for demo in "${demos[@]}"; do
  for scenario in "${scenarios[@]}"; do one "$demo" "$warm" /dev/null "$scenario"; done  # fills the warm cache
done
for r in $(seq "$runs"); do
  for demo in "${demos[@]}"; do
    for scenario in "${scenarios[@]}"; do
      cold="$(mktemp -d "$work/cold.XXXXXX")"
      one "$demo" "$cold" "$(tsv "$demo" "$scenario" cold)" "$scenario"
      rm -rf "$cold"
      one "$demo" "$warm" "$(tsv "$demo" "$scenario" warm)" "$scenario"
    done
  done
done
for demo in "${demos[@]}"; do
  for cache in cold warm; do
    for scenario in "${scenarios[@]}"; do
      file="$(tsv "$demo" "$scenario" "$cache")"
      cut -f1 "$file" | awk '!seen[$0]++' | while IFS= read -r figure; do
        awk -F'\t' -v f="$figure" '$1 == f { print $2 }' "$file" | sort -n |
          awk -v d="$demo" -v c="$cache" -v f="$figure" '{ v[NR] = $1 }
            END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                  printf "%s\t%s\t%s\t%.1f\n", d, c, f, m }'
      done
    done
  done
done
