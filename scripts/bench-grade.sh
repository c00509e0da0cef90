#!/usr/bin/env bash
# Measures the class grader: a class of 30 submissions (20 that pass, 10 with a wrong diffuse
# term, whose pictures are written) against an exercise of five views, graded once with a
# check per core and once with one check at a time. Writes the grader's section of
# docs/PERFORMANCE.md, between <!-- grade:begin --> and <!-- grade:end --> (appended when they
# are not there yet); the rest of the page is left as it is.
#
#   scripts/bench-grade.sh                 set-up and build (as scripts/grade.sh), then build/
#   scripts/bench-grade.sh --build DIR     no set-up: the PhongGrade of an existing build
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build_dir="$ROOT/build"
if [ "${1:-}" = "--build" ]; then
  [ -n "${2:-}" ] || { echo "usage: bench-grade.sh [--build DIR]" >&2; exit 2; }
  build_dir="$(cd "$2" && pwd)"
else
  [ $# -eq 0 ] || { echo "usage: bench-grade.sh [--build DIR]" >&2; exit 2; }
  "$ROOT/scripts/setup.sh" --demo
  "$ROOT/scripts/install-missing.sh" bench-grade libstb-dev xvfb xauth
  cmake -S "$ROOT" -B "$build_dir" -DPHONG_BUILD_GRADER=ON >/dev/null
  cmake --build "$build_dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target PhongGrade >/dev/null
fi
run="$build_dir/run"
out="$ROOT/docs/PERFORMANCE.md"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
submissions=30
views=5

# The exercise: the lighting block as the start, five views of the scene.
exercise="$work/exercise/01-lighting"
mkdir -p "$exercise" "$work/class"
sed -n '/^#beginglsl codeblock calcPhongLighting/,/^#endglsl/p' "$run/Lumora.glsl" >"$exercise/start.glsl"
cat >"$exercise/exercise.toml" <<'TOML'
title = "The lighting equation"
task = "Write calcPhongLighting."

[tolerance]
largestChannelDifference = 8
shareOfPixels = 0.001

[[view]]
name = "start"
link = ""

[[view]]
name = "one light"
link = "light2.on=off&light3.on=off"

[[view]]
name = "no specular"
link = "terms.specular=off"

[[view]]
name = "no ambient"
link = "terms.ambient=off"

[[view]]
name = "no first light"
link = "light1.on=off"
TOML
for i in $(seq -w 1 "$submissions"); do
  if [ "$((10#$i % 3))" -eq 0 ]; then
    sed 's/max(nDotL, 0.0) \* Lights\[k\].DiffuseColor/abs(nDotL) * Lights[k].DiffuseColor/' \
      "$run/Lumora.glsl" >"$work/class/student$i-Lumora.glsl"
  else
    cp "$run/Lumora.glsl" "$work/class/student$i-Lumora.glsl"
  fi
done

# grade JOBS: the wall-clock seconds of one grading of the class.
grade() {
  local start end
  start=$(date +%s.%N)
  "$ROOT/scripts/grade.sh" --build "$build_dir" --jobs "$1" "$exercise" "$work/class" "$work/out-$1" \
    >"$work/table-$1.txt"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}
cores=$(nproc)
load_start="$(cut -d' ' -f1-3 /proc/loadavg)"
parallel=$(grade "$cores")
serial=$(grade 1)
load_end="$(cut -d' ' -f1-3 /proc/loadavg)"
passed=$(grep -c ' passed ' "$work/table-$cores.txt" || true)
failed=$(grep -c ' failed ' "$work/table-$cores.txt" || true)
[ "$((passed + failed))" -eq "$submissions" ] || {
  echo "bench-grade: the class was not graded whole:" >&2
  cat "$work/table-$cores.txt" >&2
  exit 1
}

commit="$(git -C "$ROOT" rev-parse --short HEAD)"
# The page and its plot are what the benchmark scripts write, not what they measure.
git -C "$ROOT" diff --quiet HEAD -- . ':!docs/PERFORMANCE.md' ':!docs/frame-cost.svg' 2>/dev/null || commit="$commit with changes not committed"
per() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.3f", t / n }'; }
{
  echo "<!-- grade:begin -->"
  echo "## The class grader"
  echo
  echo "Written by \`./scripts/bench-grade.sh\` at commit $commit on $(date -u +%Y-%m-%d)."
  echo
  echo "A class of $submissions submissions ($passed pass, $failed fail and have their pictures written)"
  echo "against an exercise of $views views, each view drawn at the grader's 400 x 300 for the"
  echo "student and the reference; each submission in its own process (its start, the demo's set-up,"
  echo "the check). Load average $load_start at the start, $load_end at the end."
  echo
  echo "| run | wall clock | per submission |"
  echo "| --- | ---: | ---: |"
  echo "| $cores checks at once (the default: one per core) | ${parallel} s | $(per "$parallel" "$submissions") s |"
  echo "| one check at a time | ${serial} s | $(per "$serial" "$submissions") s |"
  echo
  echo "The cost of one submission's check alone is the second row's; the first row is what a"
  echo "teacher waits for a class."
  echo "<!-- grade:end -->"
} >"$work/section.md"
if grep -q '^<!-- grade:begin -->$' "$out" && grep -q '^<!-- grade:end -->$' "$out"; then
  awk -v section="$work/section.md" '
    /^<!-- grade:begin -->$/ { while ((getline line < section) > 0) print line; skip = 1; next }
    /^<!-- grade:end -->$/ { skip = 0; next }
    !skip { print }' "$out" >"$work/new.md"
else
  { cat "$out"; echo; cat "$work/section.md"; } >"$work/new.md"
fi
cp "$work/new.md" "$out"
echo "bench-grade: wrote the grader's section of $out"
cat "$work/section.md"
