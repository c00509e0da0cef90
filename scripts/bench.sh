#!/usr/bin/env bash
# Installs what is missing, builds, runs every benchmark and writes the native build's section
# of docs/PERFORMANCE.md: each figure beside its floor (the cheapest way to do the same amount
# of the same kind of work), both measured in this run, and their ratio. The page says only
# what this run measured; the rest of the page (other builds' sections) is left as it is.
#
#   scripts/bench.sh                      set-up (scripts/setup.sh), then build/
#   scripts/bench.sh --build DIR          no set-up: benchmarks of an existing build dir
#
# Runs on a private Xvfb (scripts/opening.sh), whatever display there is. Mesa's shader
# cache is never the shared one: each cold start gets a new, empty cache directory, and the
# warm starts share one private directory filled beforehand.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

source "$ROOT/scripts/opening.sh"
take_build_option "usage: bench.sh [--build DIR]" "$@"
[ ${#rest[@]} -eq 0 ] || { echo "usage: bench.sh [--build DIR]" >&2; exit 2; }
if [ -z "${PHONG_ON_PRIVATE_DISPLAY:-}" ]; then
  [ $build_given -eq 1 ] || "$ROOT/scripts/setup.sh"
  cmake --build "$build_dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target benchmarks >/dev/null
fi
# A private Xvfb: no other client competes for the window's focus or the CPU of the server.
again_on_private_display --build "$build_dir"
bin="$build_dir/bin"
run="$build_dir/run"
out="$ROOT/docs/PERFORMANCE.md"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
results="$work/results.tsv"  # name, cache (cold, warm or -), value
: >"$results"
load_start="$(cut -d' ' -f1-3 /proc/loadavg)"
commit="$(git -C "$ROOT" rev-parse --short HEAD)"
# The page and its plot are what the benchmark scripts write, not what they measure.
git -C "$ROOT" diff --quiet HEAD -- . ':!docs/PERFORMANCE.md' ':!docs/frame-cost.svg' 2>/dev/null || commit="$commit with changes not committed"

[ -z "${MESA_SHADER_CACHE_DISABLE:-}" ] || { echo "bench: MESA_SHADER_CACHE_DISABLE is set" >&2; exit 1; }
warm="$work/warm-cache"
mkdir -p "$warm"
export MESA_SHADER_CACHE_DIR="$warm"  # every run not named cold below
cold_cache() { mktemp -d "$work/cold-cache.XXXXXX"; }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# record CACHE < "NAME<tab>VALUE" lines: appends them to the results with the cache state.
record() { awk -F'\t' -v c="$1" 'NF == 2 { printf "%s\t%s\t%s\n", $1, c, $2 }' >>"$results"; }
# medians CACHE < "NAME<tab>VALUE" lines of many runs: records the median of each name.
medians() {
  local lines
  lines="$(cat)"
  cut -f1 <<<"$lines" | sort -u | while IFS= read -r name; do
    printf '%s\t%s\n' "$name" "$(awk -F'\t' -v n="$name" '$1 == n { print $2 }' <<<"$lines" | median)"
  done | record "$1"
}

# once CACHE PROGRAM [ARGS...]: runs PROGRAM in the run directory with that shader cache;
# CACHE "cold" gives it a new, empty one.
once() {
  local cache="$1"; shift
  local dir="$warm"
  [ "$cache" = cold ] && dir="$(cold_cache)"
  (cd "$run" && MESA_SHADER_CACHE_DIR="$dir" PHONG_PROBE_T0="$(date +%s%N)" exec "$@") \
    2>>"$work/once.err" || { cat "$work/once.err" >&2; echo "bench: $* failed" >&2; return 1; }
  [ "$cache" = cold ] && rm -rf "$dir"
  return 0
}

# probe_run CACHE OUT PROGRAM SECONDS [ESCAPE|loop]: starts PROGRAM in the run directory with
# the preloaded SwapProbe and that shader cache, waits for its first swap, lets it run SECONDS
# more, presses Escape when ESCAPE is "escape" (the program must still be running then), and
# waits for its end. With "loop", PROGRAM is given "--loop SECONDS" and ends by itself.
probe_run() {
  local cache="$1" probe_out="$2" program="$3" seconds="$4" escape="${5:-}"
  local dir="$warm" args=() wait_s=10
  [ "$cache" = cold ] && dir="$(cold_cache)"
  [ "$escape" = loop ] && { args=(--loop "$seconds"); wait_s=$((${seconds%.*} + 30)); }
  rm -f "$probe_out"
  xdotool keyup Escape 2>/dev/null || true  # no key left down from the run before
  (cd "$run" && MESA_SHADER_CACHE_DIR="$dir" PHONG_PROBE_OUT="$probe_out" \
     PHONG_PROBE_T0="$(date +%s%N)" PHONG_PROBE_WINDOW_S="$seconds" \
     LD_PRELOAD="$bin/SwapProbe.so" exec "$program" "${args[@]}" >"$work/program.out" 2>"$work/program.err") &
  local pid=$!
  for _ in $(seq 600); do
    [ -s "$probe_out" ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.05
  done
  if [ "$escape" = escape ]; then
    sleep "$seconds"
    local win
    kill -0 $pid 2>/dev/null || { echo "bench: $program ended before Escape" >&2; return 1; }
    win=$(timeout 10 xdotool search --sync --pid $pid --name '^Phong Demo$' 2>/dev/null | head -1 || true)
    if [ -n "$win" ]; then
      timeout 10 xdotool windowfocus --sync "$win" key Escape 2>/dev/null || true
    fi
  fi
  local code=0
  for _ in $(seq $((wait_s * 10))); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && { kill $pid; echo "bench: $program did not end" >&2; }
  wait $pid || code=$?
  [ "$cache" = cold ] && rm -rf "$dir"
  [ $code -eq 0 ] || { echo "bench: $program exited with $code" >&2; cat "$work/program.err" >&2; return 1; }
}
value() { awk -v k="$2" '$1 == k { print $2 }' "$1"; }

# --- The warm cache: every program once, again and again until the cache stops growing ------
echo "bench: filling the private shader cache"
warm_rounds=0
previous=-1
while [ $warm_rounds -lt 6 ]; do
  warm_rounds=$((warm_rounds + 1))
  once warm "$bin/MinimalWindow" >/dev/null
  once warm "$bin/SceneSetupOnce" >/dev/null
  once warm "$bin/SceneSetupOnce" --floor >/dev/null
  once warm "$bin/StartupPhases" >/dev/null
  once warm "$bin/FramePairs" 2 >/dev/null
  probe_run warm "$work/warmup" "$bin/PhongDemo" 0.5 escape
  size=$(du -sb "$warm" | cut -f1)
  [ "$size" = "$previous" ] && break
  previous=$size
done
warm_kb=$(( $(du -sb "$warm" | cut -f1) / 1024 ))

# --- In-process figures (Google Benchmark) ------------------------------------------------
echo "bench: PhongBench (mesh fills and uploads, image reads)"
bench_min_s=0.3
bench_repetitions=5
(cd "$run" && "$bin/PhongBench" --benchmark_min_time=$bench_min_s --benchmark_repetitions=$bench_repetitions \
   --benchmark_report_aggregates_only=true --benchmark_format=csv) \
  >"$work/phongbench.csv" 2>"$work/phongbench.err" \
  || { cat "$work/phongbench.err" >&2; echo "bench: PhongBench failed" >&2; exit 1; }
# CSV: name,iterations,real_time,cpu_time,time_unit,...; the names are quoted. Of the five
# repetitions' aggregates the median is kept.
awk -F, '/^"/ && $1 ~ /_median"$/ {
           gsub(/"/, "", $1); sub(/_median$/, "", $1)
           u = $5; f = (u == "ns") ? 1 : (u == "us") ? 1e3 : (u == "ms") ? 1e6 : 1e9
           printf "%s\t%.1f\n", $1, $3 * f }' "$work/phongbench.csv" | record -

# --- Frames paired with clears, in one context -----------------------------------------------
pairs=200
echo "bench: FramePairs, $pairs pairs per resolution"
once warm "$bin/FramePairs" $pairs | record -

# --- How a frame's cost grows with the mesh, the panel's and the probe's cost ---------------
sweep_pairs=30
sweep_resolutions="$(seq 3 80 | tr '\n' ' ')"
echo "bench: FramePairs, $sweep_pairs pairs at each mesh resolution from 3 to 80"
# shellcheck disable=SC2086  # one argument per resolution
once warm "$bin/FramePairs" $sweep_pairs $sweep_resolutions >"$work/sweep.tsv"
side_pairs=200
echo "bench: PanelFramePairs and ProbeFramePairs, $side_pairs pairs each"
once warm "$bin/PanelFramePairs" $side_pairs | record -
once warm "$bin/ProbeFramePairs" $side_pairs | record -

# --- The split view's cost, and a frame's cost by the window's size --------------------------
split_pairs=200
size_pairs=60
sizes="400x300 640x480 800x600 1024x768 1280x720 1600x900 1920x1080"
echo "bench: SplitFramePairs, $split_pairs pairs at resolutions 4 and 80; SizeFramePairs, $size_pairs pairs at each size"
once warm "$bin/SplitFramePairs" $split_pairs | record -
# shellcheck disable=SC2086  # one argument per size
once warm "$bin/SizeFramePairs" $size_pairs $sizes | record -

# --- The teaching keys: key to changed picture ---------------------------------------------
key_runs=5
echo "bench: the keys' latency, $key_runs start-ups each cold and warm"
"$ROOT/scripts/bench-keys.sh" "$build_dir" $key_runs >"$work/keys.tsv"

# --- The first frames, the first G and the first F5: cold and warm ---------------------------
frame_runs=5
echo "bench: the first frames, G and F5, $frame_runs start-ups of each kind cold and warm"
"$ROOT/scripts/bench-frames.sh" "$build_dir" $frame_runs >"$work/frames.tsv"

# --- The first P, Tab, X and probe click after start ----------------------------------------
first_runs=3
echo "bench: the first P, Tab, X and click, $first_runs start-ups of each, cold and warm"
"$ROOT/scripts/bench-keys.sh" --firsts "$build_dir" $first_runs >"$work/firsts.tsv"

# --- Fresh processes: start-up cold and warm -------------------------------------------------
runs=15
echo "bench: ShaderLoadOnce, SceneSetupOnce and StartupPhases, $runs fresh processes each"
for _ in $(seq $runs); do once warm "$bin/ShaderLoadOnce"; done | medians -
for cache in cold warm; do
  for _ in $(seq $runs); do
    once $cache "$bin/SceneSetupOnce"
    once $cache "$bin/SceneSetupOnce" --floor
    once $cache "$bin/StartupPhases"
  done | medians $cache
done

program_runs=15
fps_s=10
echo "bench: whole program, $program_runs start-ups each cold and warm, then $fps_s s of frames"
# minimum < values: the smallest.
minimum() { sort -n | head -1; }
for cache in cold warm; do
  for i in $(seq $program_runs); do
    probe_run $cache "$work/min.$cache.$i" "$bin/MinimalWindow" 0
    probe_run $cache "$work/demo.$cache.$i" "$bin/PhongDemo" 0.2 escape
  done
  for stat in median minimum; do
    for i in $(seq $program_runs); do value "$work/demo.$cache.$i" first_swap_ms; done | $stat |
      awk -v s=$stat '{ printf "Program/first swap %s/PhongDemo\t%s\n", s, $1 * 1e6 }' | record $cache
    for i in $(seq $program_runs); do value "$work/min.$cache.$i" first_swap_ms; done | $stat |
      awk -v s=$stat '{ printf "Program/first swap %s/floor:minimal GLFW+GLEW window\t%s\n", s, $1 * 1e6 }' | record $cache
  done
done
probe_run warm "$work/min.fps" "$bin/MinimalWindow" $fps_s loop
probe_run warm "$work/demo.fps" "$bin/PhongDemo" $fps_s escape
renderer="$(sed -n 's/^Renderer: //p' "$work/program.out")"
gl_version="$(sed -n 's/^OpenGL version supported //p' "$work/program.out")"
rss_demo=$(value "$work/demo.fps" peak_rss_kb)
rss_min=$(for i in $(seq $program_runs); do value "$work/min.warm.$i" peak_rss_kb; done | median)
frames=$(value "$work/demo.fps" frames)
work_ms=$(value "$work/demo.fps" frame_work_ms)
min_work_ms=$(value "$work/min.fps" frame_work_ms)
wait_ms=$(value "$work/demo.fps" wait_timeout_ms)
in_wait_ms=$(value "$work/demo.fps" frame_wait_ms)
min_in_wait_ms=$(value "$work/min.fps" frame_wait_ms)
window_s=$(value "$work/demo.fps" window_s)
min_frames=$(value "$work/min.fps" frames)
min_window_s=$(value "$work/min.fps" window_s)
run_files=$(find "$run" -maxdepth 1 -type f \( -name '*.glsl' -o -name '*.bmp' \) | wc -l)
run_images=$(find "$run" -maxdepth 1 -type f -name '*.bmp' | wc -l)
load_end="$(cut -d' ' -f1-3 /proc/loadavg)"

# --- The report ----------------------------------------------------------------------------
# get NAME CACHE: the recorded value, or nothing.
get() { awk -F'\t' -v n="$1" -v c="$2" '$1 == n && $2 == c { print $3 }' "$results"; }
# fmt NS: a time with a unit.
fmt() {
  awk -v ns="$1" 'BEGIN {
    if (ns == "") print "-"
    else if (ns < 1e3) printf "%.0f ns\n", ns
    else if (ns < 1e6) printf "%.1f us\n", ns / 1e3
    else if (ns < 1e9) printf "%.2f ms\n", ns / 1e6
    else printf "%.2f s\n", ns / 1e9 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b <= 0) print "-"; else printf "%.1f\n", a / b }'; }
ratio2() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b <= 0) print "-"; else printf "%.2f\n", a / b }'; }
steps=("launch to main" "window and context" "shaders" "meshes" "textures with mipmaps"
       "rest of set-up" "first frame")
step_sum() {
  local total=0 v
  for s in "${steps[@]}"; do v=$(get "Startup/$s/PhongDemo" "$1"); total=$(awk -v a="$total" -v b="$v" 'BEGIN { print a + b }'); done
  echo "$total"
}

# The split view's cost, with a sentence that says how it compares with a plain frame.
report_split() {
  echo "The split view (X) beside the plain frame, $split_pairs pairs at each resolution in one context, timed"
  echo "back to back in alternating order (\`build/bin/SplitFramePairs\`): the scene is drawn once for each"
  echo "side, each through a scissor rectangle that keeps its side's columns; left the model the demo"
  echo "starts with ($(get "SplitModels/left/label" -)), right the split's own start model ($(get "SplitModels/right/label" -))."
  echo
  echo "| Mesh resolution | Split view | Plain frame | Ratio of the medians | Median of the pairs' ratios |"
  echo "|---:|---:|---:|---:|---:|"
  local n f c r
  for n in 4 80; do
    f=$(get "SplitFrame/Resolution-$n/split" -); c=$(get "SplitFrame/Resolution-$n/floor:plain" -)
    r=$(get "SplitFramePairRatio/Resolution-$n/split/plain" -)
    echo "| $n | $(fmt "$f") | $(fmt "$c") | $(ratio2 "$f" "$c") | $(awk -v r="$r" 'BEGIN { printf "%.2f", r }') |"
  done
  echo
  awk -v a="$(get "SplitFramePairRatio/Resolution-4/split/plain" -)" -v b="$(get "SplitFramePairRatio/Resolution-80/split/plain" -)" '
    function near1(r) { return r >= 0.9 && r <= 1.1 }
    BEGIN {
      printf "A split frame costs %.2f times a plain frame at resolution 4 and %.2f times at 80", a, b
      if (near1(a) && near1(b))
        printf ": about as much.\nThe scissor keeps each side to its own columns, so every pixel is shaded once either way,\nhalf of them by the right model; only the vertices are worked twice.\n"
      else if (a < 0.9 || b < 0.9)
        printf ".\nEvery pixel is shaded once either way, and the right half by the right model instead of the left one.\n"
      else printf ".\n"
    }'
}

# A frame's cost by the window's size, with the growth of the frame set beside that of the pixels.
report_sizes() {
  echo "\`RenderFrame\` at mesh resolution 4 into an offscreen framebuffer of each size, the viewport and the"
  echo "projection set as a resize sets them, beside a frame that only clears it: $size_pairs pairs each, in"
  echo "alternating order (\`build/bin/SizeFramePairs\`). The swap, which copies the picture to the window,"
  echo "is not in these figures."
  echo
  echo "| Window | Pixels | \`RenderFrame\` | Clear only | Ratio of the medians | Median of the pairs' ratios |"
  echo "|---|---:|---:|---:|---:|---:|"
  local wh f c r px
  for wh in $sizes; do
    f=$(get "SizeFrame/$wh/RenderFrame" -); c=$(get "SizeFrame/$wh/floor:clear only" -)
    r=$(get "SizeFramePairRatio/$wh/RenderFrame" -); px=$(get "SizePixels/$wh/pixels" -)
    echo "| ${wh/x/ x } | $px | $(fmt "$f") | $(fmt "$c") | $(ratio "$f" "$c") | $(awk -v r="$r" 'BEGIN { printf "%.1f", r }') |"
  done
  echo
  local wh
  for wh in $sizes; do
    printf '%s\t%s\t%s\n' "${wh/x/ x }" "$(get "SizePixels/$wh/pixels" -)" "$(get "SizeFrame/$wh/RenderFrame" -)"
  done | awk -F'\t' '
    { k++; name[k] = $1; x[k] = $2 / 1e6; y[k] = $3 / 1e6; sx += x[k]; sy += y[k]; sxx += x[k] * x[k]; sxy += x[k] * y[k] }
    END {
      b = (k * sxy - sx * sy) / (k * sxx - sx * sx); a = (sy - b * sx) / k
      for (i = 1; i <= k; ++i) { r = y[i] - a - b * x[i]; sse += r * r; sst += (y[i] - sy / k) ^ 2 }
      printf "From %s to %s the pixels grow %.1f times and a frame %.1f times, from %.2f ms to %.2f ms.\n", name[1], name[k], x[k] / x[1], y[k] / y[1], y[1], y[k]
      printf "A straight line through the %d sizes (least squares) puts %.2f ms on every million pixels, with\n", k, b
      r2 = (sst > 0) ? 1 - sse / sst : 1
      printf "residuals of %.2f ms RMS (R^2 %.3f)", sqrt(sse / k), r2
      if (r2 < 0.9) printf ": the frames do not grow along one line with the pixels"
      printf ".\n"
    }'
}

# The first use of P, Tab, X and a click after start, beside their next use in the same run.
report_firsts() {
  echo "\`scripts/bench-keys.sh --firsts\`: as above, but each key in a start-up of its own, so that nothing"
  echo "another key built is there yet, $first_runs start-ups of each per cache state: P, P, P; Tab, Tab, Tab;"
  echo "X, X, X; and P, Tab, then a click on the picture (the probe placed there) and a second click"
  echo "elsewhere (a click places the probe while it is on and the panel is shown). The mouse is"
  echo "moved to each click's place some frames before it. Medians of the start-ups."
  echo
  echo "| Key or click | Cold cache | Warm cache |"
  echo "|---|---:|---:|"
  awk -F'\t' '$3 != "first swap" { if (!($3 in seen)) { seen[$3] = 1; order[++n] = $3 } v[$3 "|" $2] = $4 }
    END { for (i = 1; i <= n; ++i) printf "| %s | %.1f ms | %.1f ms |\n", order[i], v[order[i] "|cold"], v[order[i] "|warm"] }' "$work/firsts.tsv"
  echo
  awk -F'\t' '$3 != "first swap" { v[$3 "|" $2] = $4 }
    END {
      split("P: the probe on|Tab: the panel shown|X: the split view on|click: the probe placed", what, "|")
      split("P|Tab|X|a click", name, "|")
      printf "The first use, with a cold and a warm cache, against the next one in the same start-up (warm cache): "
      for (i = 1; i <= 4; ++i) {
        c = v[what[i] ", the first time|cold"]; w = v[what[i] ", the first time|warm"]; again = v[what[i] " again|warm"]
        printf "%s%s first %.1f ms cold and %.1f ms warm, next %.1f ms", (i > 1) ? "; " : "", name[i], c, w, again
        if (c > 3 * again) printf " (cold, %.0f times the next)", c / again
      }
      printf ".\n"
    }' "$work/firsts.tsv"
}

# What the wait for events after each frame costs: the demo's loop and the clear-only window's.
report_wait() {
  awk -v frames="$frames" -v window="$window_s" -v mframes="$min_frames" -v mwindow="$min_window_s" \
      -v work="$work_ms" -v mwork="$min_work_ms" -v timeout="$wait_ms" \
      -v inwait="$in_wait_ms" -v minwait="$min_in_wait_ms" '
    BEGIN {
      fps = frames / window; mfps = mframes / mwindow
      printf "After every swap the frame loop waits for events, at most %.1f ms (the timeout it gives\n", timeout
      printf "`glfwWaitEventsTimeout`), before it draws again. The demo shows %.1f frames a second with %.2f ms\n", fps, work
      printf "of work a frame (from the end of the wait to the end of the swap) and %.2f ms in the wait; the\n", inwait
      printf "clear-only window in the same loop %.1f frames a second with %.2f ms of work and %.2f ms in the\n", mfps, mwork, minwait
      printf "wait. Without the wait the work alone would allow %.0f and %.0f frames a second. The demo keeps\n", 1000 / work, 1000 / mwork
      printf "the wait: the loop is meant to wait for events after every frame, and this is what it costs.\n"
    }'
}

section="$work/section.md"
size="$(get "Frame/framebuffer/width" -) x $(get "Frame/framebuffer/height" -)"
{
  echo "## Native build: Linux, Mesa's software renderer"
  echo
  echo "Written by \`./scripts/bench.sh\` at commit $commit on $(date -u +%Y-%m-%d)."
  echo
  echo "- Machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)."
  echo "- Renderer: ${renderer:-unknown}; OpenGL ${gl_version:-unknown}."
  echo "- Load average (1, 5, 15 min): $load_start at the start, $load_end at the end."
  echo
  echo "Times are wall-clock medians. Each figure stands beside its floor, the cheapest way to do"
  echo "the same amount of the same kind of work, measured in the same run; the ratio is the"
  echo "figure's time over the floor's."
  echo
  echo "### Start-up"
  echo
  echo "Cold: a new, empty Mesa shader cache for every start. Warm: one private cache, filled"
  echo "beforehand by running every program below until it stopped growing ($warm_rounds rounds, $warm_kb KiB)."
  echo
  echo "| Step of the demo's start (\`StartupPhases\`) | Cold cache | Warm cache |"
  echo "|---|---:|---:|"
  for s in "${steps[@]}"; do
    echo "| $s | $(fmt "$(get "Startup/$s/PhongDemo" cold)") | $(fmt "$(get "Startup/$s/PhongDemo" warm)") |"
  done
  echo "| sum: launch to first swap | $(fmt "$(step_sum cold)") | $(fmt "$(step_sum warm)") |"
  for s in "first glGenerateMipmap" "second glGenerateMipmap"; do
    echo "| of the textures: the $s alone | $(fmt "$(get "Startup/$s/PhongDemo" cold)") | $(fmt "$(get "Startup/$s/PhongDemo" warm)") |"
  done
  echo
  awk -v tc="$(get "Startup/textures with mipmaps/PhongDemo" cold)" -v tw="$(get "Startup/textures with mipmaps/PhongDemo" warm)" \
      -v fc="$(get "Startup/first glGenerateMipmap/PhongDemo" cold)" -v fw="$(get "Startup/first glGenerateMipmap/PhongDemo" warm)" \
      -v sc="$(get "Startup/second glGenerateMipmap/PhongDemo" cold)" -v sw="$(get "Startup/second glGenerateMipmap/PhongDemo" warm)" '
    function ms(ns) { return sprintf("%.0f ms", ns / 1e6) }
    BEGIN {
      once = ((fc - sc) + (fw - sw)) / 2
      printf "The textures step takes %s cold and %s warm; its first `glGenerateMipmap` alone %s and %s\n", ms(tc), ms(tw), ms(fc), ms(fw)
      printf "(%.0f %% and %.0f %% of the step), its second %s and %s. ", 100 * fc / tc, 100 * fw / tw, ms(sc), ms(sw)
      if (fc > 5 * sc && fw > 5 * sw && fw > 0.5 * fc)
        printf "The first costs %s more, once in a\nprocess: llvmpipe compiles the code that makes mipmaps on first use, and a warm shader cache\ndoes not keep it (warm, the first call takes %.0f %% of its cold time). ", ms(once), 100 * fw / fc
      else
        printf "The first does not stand out as work\ndone once in a process: %.1f times the second cold, %.1f times warm. ", fc / sc, fw / sw
      printf "The demo makes its mipmaps\nwith `glGenerateMipmap`, so the step stays.\n"
    }'
  echo
  echo "Launch to first swap: the median of $program_runs start-ups per cache state, the fastest in brackets."
  echo
  echo "| Figure | Cold cache | Warm cache |"
  echo "|---|---:|---:|"
  both() { echo "$(fmt "$(get "$1" "$2")") ($(fmt "$(get "$(sed 's/ median/ minimum/' <<<"$1")" "$2")"))"; }
  fig="Program/first swap median/PhongDemo"; flo="Program/first swap median/floor:minimal GLFW+GLEW window"
  echo "| \`PhongDemo\`, launch to first swap | $(both "$fig" cold) | $(both "$fig" warm) |"
  echo "| floor: a minimal GLFW+GLEW window | $(both "$flo" cold) | $(both "$flo" warm) |"
  echo "| ratio of the medians | $(ratio "$(get "$fig" cold)" "$(get "$flo" cold)") | $(ratio "$(get "$fig" warm)" "$(get "$flo" warm)") |"
  for pair in "Startup/Scene/SetupScene|Startup/Scene/floor:driver work|\`SetupScene\`, one call|its driver work alone"; do
    IFS='|' read -r fig flo figname floname <<<"$pair"
    fc=$(get "$fig" cold); lc=$(get "$flo" cold); fw=$(get "$fig" warm); lw=$(get "$flo" warm)
    echo "| $figname | $(fmt "$fc") | $(fmt "$fw") |"
    echo "| floor: $floname | $(fmt "$lc") | $(fmt "$lw") |"
    echo "| ratio | $(ratio "$fc" "$lc") | $(ratio "$fw" "$lw") |"
  done
  echo
  echo "### Frames"
  echo
  echo "\`RenderFrame\` and a frame that only clears, $pairs pairs per resolution in one context, each"
  echo "pair timed back to back in alternating order; both end with \`glFinish\`."
  echo
  echo "| Mesh resolution | \`RenderFrame\` | Clear only | Ratio of the medians | Median of the pairs' ratios |"
  echo "|---:|---:|---:|---:|---:|"
  for n in 4 80; do
    f=$(get "Frame/Resolution-$n/RenderFrame" -); c=$(get "Frame/Resolution-$n/floor:clear only" -)
    echo "| $n | $(fmt "$f") | $(fmt "$c") | $(ratio "$f" "$c") | $(awk -v r="$(get "FramePairRatio/Resolution-$n/RenderFrame" -)" 'BEGIN { printf "%.1f", r }') |"
  done
  echo
  echo "### How a frame's cost grows"
  echo
  echo "\`RenderFrame\` at every mesh resolution from 3 to 80 (\`build/bin/FramePairs $sweep_pairs 3 ... 80\`: $sweep_pairs pairs"
  echo "with a clear-only frame each, the medians), against the primitives the frame draws, as"
  echo "OpenGL counts them (\`GL_PRIMITIVES_GENERATED\` over one frame): [the plot](frame-cost.svg)."
  echo
  awk -F'\t' '
    { split($1, part, "/"); n = substr(part[2], 12) + 0 }
    part[1] == "Frame" && part[3] == "RenderFrame" { t[n] = $2 }
    part[1] == "Frame" && part[3] == "floor:clear only" { c[n] = $2 }
    part[1] == "FramePrimitives" { p[n] = $2 }
    END {
      printf "From %d primitives at resolution 3 to %d at 80, a frame takes from %.2f ms to %.2f ms\n", p[3], p[80], t[3] / 1e6, t[80] / 1e6
      printf "(a clear-only frame %.2f ms and %.2f ms).\n", c[3] / 1e6, c[80] / 1e6
    }' "$work/sweep.tsv"
  awk -f "$ROOT/scripts/plot-frame-cost.awk" -v text=1 "$work/sweep.tsv"
  echo
  echo "### What the panel and the probe cost"
  echo
  echo "A frame with the panel's or the probe's work beside the same frame without it, $side_pairs pairs"
  echo "each in one context, timed back to back in alternating order (\`build/bin/PanelFramePairs\`,"
  echo "\`build/bin/ProbeFramePairs\`), resolution 4."
  echo
  echo "| Figure | With it | Frame alone | Ratio of the medians | Median of the pairs' ratios |"
  echo "|---|---:|---:|---:|---:|"
  for row in "PanelFrame|Hidden|RenderFrame+panel|RenderFrame alone|panel/alone|the panel, hidden (its frame work still runs)" \
             "PanelFrame|Shown|RenderFrame+panel|RenderFrame alone|panel/alone|the panel, shown" \
             "ProbeFrame|Off|RenderFrame+probe|RenderFrame alone|probe/alone|the probe, off" \
             "ProbeFrame|On|RenderFrame+probe|RenderFrame alone|probe/alone|the probe, on (its pass and read-back)"; do
    IFS='|' read -r group item fig flo pr label <<<"$row"
    f=$(get "$group/$item/$fig" -); c=$(get "$group/$item/floor:$flo" -)
    echo "| $label | $(fmt "$f") | $(fmt "$c") | $(ratio2 "$f" "$c") | $(awk -v r="$(get "${group}PairRatio/$item/$pr" -)" 'BEGIN { printf "%.2f", r }') |"
  done
  echo
  echo "### What the split view costs"
  echo
  report_split
  echo
  echo "### A frame's cost by the window's size"
  echo
  report_sizes
  echo
  echo "### Key to changed picture"
  echo
  echo "\`scripts/bench-keys.sh\`: \`build/bin/PhongDemo\` with \`bench/SwapProbe\` preloaded, $key_runs start-ups with a"
  echo "cold shader cache and $key_runs with a warm one, in turn; in each, 180 frames after the first swap"
  echo "(3 s at 60 frames a second), the keys below are sent with xdotool one after another, each"
  echo "once the picture of the one before and 18 frames more have been swapped. A key's latency runs from just before xdotool is started to the return of the"
  echo "first swap after the program's key callback ran. Medians of the start-ups."
  echo
  echo "| Key, in the order sent | Cold cache | Warm cache |"
  echo "|---|---:|---:|"
  awk -F'\t' '$3 != "first swap" { if (!($3 in seen)) { seen[$3] = 1; order[++n] = $3 } v[$3 "|" $2] = $4 }
    END { for (i = 1; i <= n; ++i) printf "| %s | %.1f ms | %.1f ms |\n", order[i], v[order[i] "|cold"], v[order[i] "|warm"] }' "$work/keys.tsv"
  echo
  echo "### The first frames"
  echo
  echo "\`scripts/bench-frames.sh\`: \`build/bin/PhongDemo\` with \`bench/SwapProbe\` preloaded, which writes the"
  echo "time of every swap; $frame_runs start-ups of each kind per cache state, in turn: no key for the first"
  echo "60 frames, then F5; or G as soon as the window has the focus after the first swap. A frame's"
  echo "wait runs from one swap's return to the next (the loop waits up to 1/60 s for events in"
  echo "each). Medians of the start-ups."
  echo
  echo "| Figure | Cold cache | Warm cache |"
  echo "|---|---:|---:|"
  awk -F'\t' '{ if (!($3 in seen)) { seen[$3] = 1; order[++n] = $3 } v[$3 "|" $2] = $4 }
    END { for (i = 1; i <= n; ++i) printf "| %s | %.1f ms | %.1f ms |\n", order[i], v[order[i] "|cold"], v[order[i] "|warm"] }' "$work/frames.tsv"
  echo
  echo "### The first P, Tab, X and click"
  echo
  report_firsts
  echo
  echo "The page's keys and gestures (G, Apply in the editor, a slider of either panel, the editor's"
  echo "first open) and the desktop panel's sliders are not measured here: no script of this"
  echo "project times them yet."
  echo
  echo "### The whole program over $fps_s s"
  echo
  awk -v frames="$frames" -v window="$window_s" -v mframes="$min_frames" -v mwindow="$min_window_s" -v rss="$rss_demo" -v rssmin="$rss_min" '
    BEGIN {
      fps = frames / window; ceiling = mframes / mwindow
      print "| Figure | Value | Floor | Value | Ratio |"
      print "|---|---:|---|---:|---:|"
      printf "| Frame rate, no input | %.1f fps | the minimal window in the same loop, each frame only a clear | %.1f fps | %.2f |\n", fps, ceiling, ceiling / fps
      printf "| Peak memory (VmHWM) | %.1f MiB | minimal GLFW+GLEW window | %.1f MiB | %.2f |\n", rss / 1024, rssmin / 1024, rss / rssmin
    }'
  echo
  report_wait
  echo
  echo "### The pieces"
  echo
  echo "| Figure | Time | Floor | Floor time | Ratio |"
  echo "|---|---:|---|---:|---:|"
  awk -F'\t' '$2 == "-" && $1 ~ /^(MeshFill|MeshUpload|ImageRead|ShaderLoad)\// { print $1 "\t" $3 }' "$results" |
  awk -F'\t' '
    function fmt(ns) {
      if (ns < 1e3) return sprintf("%.0f ns", ns)
      if (ns < 1e6) return sprintf("%.1f us", ns / 1e3)
      if (ns < 1e9) return sprintf("%.2f ms", ns / 1e6)
      return sprintf("%.2f s", ns / 1e9)
    }
    { n = split($1, part, "/"); key = part[1] "/" part[2]; what = part[3]
      if (what ~ /^floor:/) { floorName[key] = substr(what, 7); floorNs[key] = $2 }
      else { order[++count] = key; figName[key] = what; figNs[key] = $2 } }
    END {
      for (i = 1; i <= count; ++i) {
        k = order[i]
        ratio = (k in floorNs && floorNs[k] > 0) ? sprintf("%.1f", figNs[k] / floorNs[k]) : "-"
        printf "| %s: `%s` | %s | %s | %s | %s |\n", k, figName[k], fmt(figNs[k]),
               (k in floorName) ? floorName[k] : "-", (k in floorNs) ? fmt(floorNs[k]) : "-", ratio
      }
    }'
  echo
  echo "### How the figures are made"
  echo
  echo "- Start-up steps: \`build/bin/StartupPhases\`, $runs fresh processes per cache state. It runs"
  echo "  \`SetupScene\` unchanged and tells its steps apart by OpenGL calls only one step makes (the"
  echo "  first \`glGenVertexArrays\` begins the meshes, the first \`glActiveTexture\` after it the"
  echo "  textures, the last \`glGenerateMipmap\` ends them), each mark after a \`glFinish\`. \"Launch to"
  echo "  main\" is from just before the process starts to the start of \`main\`."
  echo "- Launch to first swap: \`build/bin/PhongDemo\` and \`build/bin/MinimalWindow\` with"
  echo "  \`bench/SwapProbe\` preloaded, $program_runs start-ups each per cache state, one of each in turn. The"
  echo "  probe takes the place of \`glfwSwapBuffers\` and \`glfwWaitEventsTimeout\` of the shared GLFW"
  echo "  library and passes each call on; it times from the launch to the return of the first swap,"
  echo "  counts the swaps and reads \`VmHWM\`."
  echo "- Frame rate: $fps_s s of each program after its first swap, warm cache: \`PhongDemo\`, and"
  echo "  \`MinimalWindow --loop\`, the demo's loop (a swap, then the same wait for events) with only a"
  echo "  clear in each frame, run just before it."
  echo "- \`SetupScene\` in one call: \`build/bin/SceneSetupOnce\`; its floor (\`--floor\`) reads the $run_files"
  echo "  files in one call each, compiles and links the same shaders from the same texts and uploads"
  echo "  the $run_images images with their mipmaps. $runs fresh processes each per cache state."
  echo "- Frames: \`build/bin/FramePairs\`, on one hidden $size GLFW window with the program's"
  echo "  fixed state; the meshes are rebuilt and $(get "Frame/warm-up/pairs" -) pairs drawn before the timed pairs."
  echo "- The pieces: \`build/bin/PhongBench\` (Google Benchmark, the median of $bench_repetitions repetitions of at"
  echo "  least $bench_min_s s) in \`build/run/\`, the OpenGL figures on one hidden $size GLFW window;"
  echo "  \`ShaderLoad\`: \`build/bin/ShaderLoadOnce\`, $runs fresh processes (the shader store only grows)."
} >"$section"

# Only this section of the page is rewritten: from the begin line to the end line.
begin='<!-- Written by scripts/bench.sh: from here to its end line. -->'
end='<!-- End of what scripts/bench.sh writes. -->'
if [ -f "$out" ] && grep -qxF "$begin" "$out" && grep -qxF "$end" "$out"; then
  awk -v b="$begin" -v e="$end" -v f="$section" '
    $0 == b { print; while ((getline line < f) > 0) print line; skip = 1; next }
    $0 == e { skip = 0 }
    !skip { print }' "$out" >"$work/page.md"
else
  {
    echo "# Performance"
    echo
    echo "The demo's figures, one section per build. Each section is written by the command named"
    echo "in it, which rewrites that section only."
    echo
    echo "$begin"
    cat "$section"
    echo "$end"
  } >"$work/page.md"
fi
cp "$work/page.md" "$out"
"$ROOT/scripts/plot-frame-cost.awk" -v commit="$commit" -v load="$load_start" "$work/sweep.tsv" >"$ROOT/docs/frame-cost.svg"
echo "bench: wrote $out and docs/frame-cost.svg"
cat "$section"
