#!/usr/bin/env bash
# Renders the scene's reference pictures anew (tests/app/reference/*.png, with the map of the
# pixels that the animation clock changes in the default view), the lesson pictures of the
# lighting page (docs/lighting/*.png, with views.json: the link to each picture's view in the
# page's demo) and the README's picture of the default view (docs/default-view.png) from the
# real program's window, which is then compared with the new references. Look at every picture
# before committing it, and read the lighting page again: it says what each lesson picture
# shows.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ "${1:-}" != "--with-display" ]; then
  "$ROOT/scripts/setup.sh"
  exec "$ROOT/scripts/with-display.sh" --private "$0" --with-display  # it presses Escape
fi

scratch="$ROOT/build/tests/app/SceneRenderTest.scratch"
mkdir -p "$scratch" "$ROOT/tests/app/reference" "$ROOT/docs/lighting"
(cd "$scratch" && PHONG_RUN_DIR="$ROOT/build/run" PHONG_UPDATE_REFERENCES=1 \
  "$ROOT/build/bin/SceneRenderTest")
# The probe's figure in the desktop's panel (tests/app/reference/probe-figure.png).
mkdir -p "$ROOT/build/tests/app/ProbeFigurePanelTest.scratch"
(cd "$ROOT/build/tests/app/ProbeFigurePanelTest.scratch" && PHONG_RUN_DIR="$ROOT/build/run" \
  PHONG_UPDATE_REFERENCES=1 "$ROOT/build/bin/ProbeFigurePanelTest")
(cd "$ROOT/build/tests/app/DemoProgramTest.scratch" && PHONG_RUN_DIR="$ROOT/build/run" \
  PHONG_SCREENSHOT="$ROOT/docs/default-view.png" \
  "$ROOT/build/bin/DemoProgramTest" --gtest_filter='*Banner*')
echo "update-reference-images: wrote tests/app/reference/*.png, docs/lighting/*.png," \
  "docs/lighting/views.json and docs/default-view.png"
