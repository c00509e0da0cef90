#!/usr/bin/env bash
# Renders the scene's reference pictures anew (tests/app/reference/*.png, with the map of the
# pixels that the animation clock changes in the default view), the lesson pictures of the
# lighting page (docs/lighting/*.png, with views.json: the link to each picture's view in the
# page's demo) and the README's pictures of the default view (docs/default-view.png) and of the
# probe on the desktop (docs/probe-desktop.png) from the real program's window, the first then
# compared with the new references. Look at every picture
# before committing it, and read the lighting page again: it says what each lesson picture
# shows.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

source "$ROOT/scripts/opening.sh"
if [ -z "${PHONG_ON_PRIVATE_DISPLAY:-}" ]; then
  "$ROOT/scripts/setup.sh"
fi
again_on_private_display  # it presses Escape

scratch="$ROOT/build/tests/app/SceneRenderTest.scratch"
mkdir -p "$scratch" "$ROOT/tests/app/reference" "$ROOT/docs/lighting"
(cd "$scratch" && PHONG_RUN_DIR="$ROOT/build/run" PHONG_UPDATE_REFERENCES=1 \
  "$ROOT/build/bin/SceneRenderTest")
(cd "$ROOT/build/tests/app/DemoProgramTest.scratch" && PHONG_RUN_DIR="$ROOT/build/run" \
  PHONG_SCREENSHOT="$ROOT/docs/default-view.png" \
  "$ROOT/build/bin/DemoProgramTest" --gtest_filter='*Banner*')
(cd "$ROOT/build/tests/app/ProbeProgramTest.scratch" && PHONG_RUN_DIR="$ROOT/build/run" \
  PHONG_PROBE_SCREENSHOT="$ROOT/docs/probe-desktop.png" \
  "$ROOT/build/bin/ProbeProgramTest" --gtest_filter='*StepsAside*')
echo "update-reference-images: wrote tests/app/reference/*.png, docs/lighting/*.png," \
  "docs/lighting/views.json, docs/default-view.png and docs/probe-desktop.png"
