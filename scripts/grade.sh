#!/usr/bin/env bash
# Grades a class's submissions against an exercise with PhongGrade, on a private Xvfb: no
# display of the teacher's is needed or touched. Installs what is missing and builds first,
# as the other scripts do.
#
#   scripts/grade.sh [OPTIONS] EXERCISE_FOLDER SUBMISSIONS_FOLDER OUT_FOLDER
#   scripts/grade.sh --build DIR [OPTIONS] ...   no set-up: the PhongGrade of an existing build
#
# OPTIONS are PhongGrade's: --jobs N (default: every core), --time-limit SECONDS (60) and
# --memory-limit MIB (4096), each per submission. The table goes to standard output;
# OUT_FOLDER gets grades.csv, grades.html and the pictures of the failing views.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
usage() {
  echo "usage: grade.sh [--build DIR] [--jobs N] [--time-limit SECONDS] [--memory-limit MIB]" \
       "EXERCISE_FOLDER SUBMISSIONS_FOLDER OUT_FOLDER" >&2
  exit 2
}

build_dir="$ROOT/build"
if [ "${1:-}" = "--build" ]; then
  [ -n "${2:-}" ] || usage
  build_dir="$(cd "$2" && pwd)"
  shift 2
else
  "$ROOT/scripts/setup.sh" --demo
  # The grader writes its pictures with stb; Xvfb gives it its private display.
  "$ROOT/scripts/install-missing.sh" grade libstb-dev xvfb xauth
  cmake -S "$ROOT" -B "$build_dir" -DPHONG_BUILD_GRADER=ON >/dev/null
  cmake --build "$build_dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target PhongGrade >/dev/null
fi
[ $# -ge 3 ] || usage

# The options as given, the three folders made absolute: PhongGrade runs in the run
# directory, where the demo's GLSL files and textures are.
options=("${@:1:$#-3}")
folders=()
for folder in "${@: -3}"; do
  folders+=("$(realpath -m -- "$folder")")
done
cd "$build_dir/run"
exec env -u DISPLAY "$ROOT/scripts/with-display.sh" --private \
  "$build_dir/bin/PhongGrade" "${options[@]}" "${folders[@]}"
