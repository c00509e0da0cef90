#!/usr/bin/env bash
# Installs what is missing, builds, runs every benchmark and writes docs/PERFORMANCE.md:
# each figure beside its floor (the cheapest way to do the same amount of the same kind of
# work), both measured in this run, and their ratio. Absolute times on a software renderer
# say little on their own; the ratios are the figures.
#
#   scripts/bench.sh                      set-up (scripts/setup.sh), then build/
#   scripts/bench.sh --build DIR          no set-up: benchmarks of an existing build dir
#
# Runs on a private Xvfb (scripts/with-display.sh), whatever display there is.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build_dir="$ROOT/build"
if [ "${1:-}" = "--build" ]; then
  [ -n "${2:-}" ] || { echo "usage: bench.sh [--build DIR]" >&2; exit 2; }
  build_dir="$(cd "$2" && pwd)"
  shift 2
elif [ "${1:-}" != "--with-display" ]; then
  [ $# -eq 0 ] || { echo "usage: bench.sh [--build DIR]" >&2; exit 2; }
  "$ROOT/scripts/setup.sh"
fi
if [ "${1:-}" != "--with-display" ]; then
  cmake --build "$build_dir" -j "$(nproc)" --target benchmarks >/dev/null
  # A private Xvfb: no other client competes for the window's focus or the CPU of the server.
  exec env -u DISPLAY "$ROOT/scripts/with-display.sh" "$0" --with-display "$build_dir"
fi
build_dir="$2"
bin="$build_dir/bin"
run="$build_dir/run"
out="$ROOT/docs/PERFORMANCE.md"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
results="$work/results.tsv"  # name, wall time in ns
: >"$results"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# --- In-process figures (Google Benchmark) ------------------------------------------------
echo "bench: PhongBench (meshes, uploads, images, frames)"
(cd "$run" && "$bin/PhongBench" --benchmark_min_time=0.3 --benchmark_repetitions=5 \
   --benchmark_report_aggregates_only=true --benchmark_format=csv) \
  >"$work/phongbench.csv" 2>"$work/phongbench.err" \
  || { cat "$work/phongbench.err" >&2; echo "bench: PhongBench failed" >&2; exit 1; }
# CSV: name,iterations,real_time,cpu_time,time_unit,...; the names are quoted. Of the five
# repetitions' aggregates the median is kept.
awk -F, '/^"/ && $1 ~ /_median"$/ {
           gsub(/"/, "", $1); sub(/_median$/, "", $1)
           u = $5; f = (u == "ns") ? 1 : (u == "us") ? 1e3 : (u == "ms") ? 1e6 : 1e9
           printf "%s\t%.1f\n", $1, $3 * f }' "$work/phongbench.csv" >>"$results"

# --- Fresh-process figures: the shader store and the driver start empty every run ---------
runs=15
echo "bench: ShaderLoadOnce and SceneSetupOnce, $runs fresh processes each"
for i in $(seq $runs); do (cd "$run" && "$bin/ShaderLoadOnce") >>"$work/once.txt"; done
for i in $(seq $runs); do
  (cd "$run" && "$bin/SceneSetupOnce") >>"$work/once.txt" 2>>"$work/once.err"
  (cd "$run" && "$bin/SceneSetupOnce" --floor) >>"$work/once.txt" 2>>"$work/once.err"
done
cut -f1 "$work/once.txt" | sort -u | while IFS= read -r name; do
  printf '%s\t%s\n' "$name" "$(awk -F'\t' -v n="$name" '$1 == n { print $2 }' "$work/once.txt" | median)" >>"$results"
done

# --- The whole program, watched from outside by the preloaded SwapProbe -------------------
# probe_run OUT PROGRAM SECONDS [ESCAPE]: starts PROGRAM in the run directory with the probe,
# waits for its first swap, lets it run SECONDS more, presses Escape when ESCAPE is "escape"
# (the program must still be running then), and waits for its end.
probe_run() {
  local probe_out="$1" program="$2" seconds="$3" escape="${4:-}"
  rm -f "$probe_out"
  xdotool keyup Escape 2>/dev/null || true  # no key left down from the run before
  (cd "$run" && PHONG_PROBE_OUT="$probe_out" PHONG_PROBE_T0="$(date +%s%N)" \
     PHONG_PROBE_WINDOW_S="$seconds" LD_PRELOAD="$bin/SwapProbe.so" \
     exec "$program" >"$work/program.out" 2>"$work/program.err") &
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
  for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && { kill $pid; echo "bench: $program did not end after Escape" >&2; }
  wait $pid || code=$?
  [ $code -eq 0 ] || { echo "bench: $program exited with $code" >&2; cat "$work/program.err" >&2; return 1; }
}
value() { awk -v k="$2" '$1 == k { print $2 }' "$1"; }

echo "bench: whole program, $((runs / 3)) start-ups each, then 10 s of frames"
for i in $(seq $((runs / 3))); do
  probe_run "$work/min.$i" "$bin/MinimalWindow" 0
  probe_run "$work/demo.$i" "$bin/PhongDemo" 0.2 escape
done
probe_run "$work/demo.fps" "$bin/PhongDemo" 10 escape
renderer="$(sed -n 's/^Renderer: //p' "$work/program.out")"

first_swap_demo=$(for i in $(seq $((runs / 3))); do value "$work/demo.$i" first_swap_ms; done | median)
first_swap_min=$(for i in $(seq $((runs / 3))); do value "$work/min.$i" first_swap_ms; done | median)
rss_demo=$(value "$work/demo.fps" peak_rss_kb)
rss_min=$(for i in $(seq $((runs / 3))); do value "$work/min.$i" peak_rss_kb; done | median)
frames=$(value "$work/demo.fps" frames)
window_s=$(value "$work/demo.fps" window_s)
work_ms=$(value "$work/demo.fps" frame_work_ms)
printf 'Program/Start to first swap/PhongDemo\t%s\n' "$(awk -v v="$first_swap_demo" 'BEGIN { print v * 1e6 }')" >>"$results"
printf 'Program/Start to first swap/floor:minimal GLFW+GLEW window\t%s\n' "$(awk -v v="$first_swap_min" 'BEGIN { print v * 1e6 }')" >>"$results"

# --- The report ----------------------------------------------------------------------------
{
  echo "# Performance"
  echo
  echo "Written by \`./scripts/bench.sh\` on $(date -u +%Y-%m-%d) ($(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1); renderer: ${renderer:-unknown})."
  echo "Each figure stands beside its floor, the cheapest way to do the same amount of the same kind"
  echo "of work, measured in the same run on the same machine; the ratio says how many times the"
  echo "floor's time the figure takes. Times are wall-clock medians."
  echo
  echo "| Figure | Time | Floor | Floor time | Ratio |"
  echo "|---|---:|---|---:|---:|"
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
    }' "$results"
  echo
  echo "## The whole program"
  echo
  awk -v frames="$frames" -v window="$window_s" -v work="$work_ms" -v rss="$rss_demo" -v rssmin="$rss_min" '
    BEGIN {
      fps = frames / window; ceiling = 1 / (1 / 60 + work / 1000)
      print "| Figure | Value | Floor | Value | Ratio |"
      print "|---|---:|---|---:|---:|"
      printf "| Frame rate over %g s, no input | %.1f fps | the loop'"'"'s ceiling 1 / (1/60 s + %.2f ms of drawing and swap per frame) | %.1f fps | %.2f |\n", window, fps, work, ceiling, ceiling / fps
      printf "| Peak memory (VmHWM) after %g s | %.1f MiB | minimal GLFW+GLEW window | %.1f MiB | %.2f |\n", window, rss / 1024, rssmin / 1024, rss / rssmin
    }'
  echo
  echo "The start-to-first-swap figure of the table above is the same comparison for start-up. Both"
  echo "programs are watched from outside: \`bench/SwapProbe\` is preloaded into them and takes the"
  echo "place of \`glfwSwapBuffers\` and \`glfwWaitEventsTimeout\` of the shared GLFW library, passing"
  echo "each call on; it times from the launch to the return of the first swap, counts the swaps,"
  echo "times each frame from the end of the event wait to the end of the swap, and reads \`VmHWM\`."
  echo
  cat <<'NOTES'
## What the ratios show

- **Frames and the loop.** Profiling the frame at resolution 80 puts almost all of its time in
  the driver (llvmpipe's shader code and rasteriser threads); the program's own code is a few
  hundredths of one percent. The loop runs at its ceiling: it waits a fixed 1/60 s after each
  frame, so the ceiling is below 60 frames per second by the frame's own drawing time.
- **Start-up.** `SetupScene` costs about what its driver work alone costs (compiling and
  linking the shaders, uploading the textures and their mipmaps); the time to the first swap
  beyond the minimal window's is that set-up and the first frame.
- **Texture reading.** `ReadBmp` reads one byte per call through the stream's buffer, as the
  reader is designed to. It used `fgetc`, which locks the stream for every byte and cost over a
  hundred times the one-call read; it now uses `getc_unlocked` (same bytes, same order, same
  results), which cut that ratio by a factor of about six. What remains is one call per byte.
- **Mesh fills.** The sphere and the torus cost tens of times a plain write because each
  vertex takes its sines and cosines anew (the cylinder, whose side repeats one ring, is within a
  few times); at the resolutions the keys reach that is a tenth of a millisecond per rebuild,
  once per key press, and never per frame. `InitializeAttribLocations` and `RemeshSurface` add
  the fill to their uploads; the uploads themselves are near their floors.
- **Shader source files.** `LoadShaderSource` splits every line into fresh strings; a tenth of
  a millisecond for both files, against a start-up of hundreds of milliseconds.
- **Memory.** The demo's peak is above the minimal window's by its seven textures with
  mipmaps, the shader programs compiled by the driver and the meshes.

NOTES
  echo "## How the figures are made"
  echo
  echo "- \`MeshFill\`, \`MeshUpload\`, \`ImageRead\`, \`Frame\`: \`build/bin/PhongBench\` (Google"
  echo "  Benchmark, the median of 5 repetitions of at least 0.3 s), run in \`build/run/\`; the OpenGL figures use one hidden"
  echo "  800 x 600 GLFW window. Frames end with \`glFinish\`."
  echo "- \`ShaderLoad\`, \`Startup\`: \`build/bin/ShaderLoadOnce\` and \`build/bin/SceneSetupOnce [--floor]\`,"
  echo "  $runs fresh processes each, since the shader store is global and only grows."
  echo "- \`Program\`: \`build/bin/PhongDemo\` and \`build/bin/MinimalWindow\` with \`bench/SwapProbe\`,"
  echo "  $((runs / 3)) start-ups each; the frame rate from one run of 10 s."
} >"$out"
echo "bench: wrote $out"
cat "$out"
