#!/usr/bin/env bash
# Measures the page in the browser and writes the figures into docs/PERFORMANCE.md, between
# the lines <!-- web:begin --> and <!-- web:end --> (appended when they are not there yet),
# each figure beside its floor from the same run:
#   - page weight (wasm, data, script) beside the minimal WebGL 2 page of web/floor/ and, for
#     the data, beside the packaged files themselves;
#   - time to the first frame and frame time at the default view, in headless Chromium on
#     SwiftShader, beside the same figures of the minimal page (tests/web/measure-page.mjs).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$ROOT/scripts/web.sh" --build-only --floor
tests="$ROOT/tests/web"
if [ ! "$tests/node_modules/.package-lock.json" -nt "$tests/package-lock.json" ]; then
  (cd "$tests" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi

site="$ROOT/build-web/site"
floor="$ROOT/build-web/floor-site"
out="$ROOT/docs/PERFORMANCE.md"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

bytes() { cat "$@" | wc -c; }
gzipped() { cat "$@" | gzip -9 | wc -c; }

echo "bench-web: page weight"
wasm=$(bytes "$site/PhongDemo.wasm");        wasm_gz=$(gzipped "$site/PhongDemo.wasm")
floor_wasm=$(bytes "$floor/MinimalPage.wasm"); floor_wasm_gz=$(gzipped "$floor/MinimalPage.wasm")
data=$(bytes "$site/package.data");         data_gz=$(gzipped "$site/package.data")
files=$(bytes "$ROOT/build-web/package/"*)
scripts=("$site/PhongDemo.js" "$site/package.js" "$site/page.js")
script=$(bytes "${scripts[@]}");            script_gz=$(gzipped "${scripts[@]}")
floor_script=$(bytes "$floor/MinimalPage.js"); floor_script_gz=$(gzipped "$floor/MinimalPage.js")

echo "bench-web: first frames and frame times in headless Chromium"
(cd "$work" && node "$tests/measure-page.mjs") >"$work/browser.json"
field() { node -e "const r = require('$work/browser.json'); console.log(r.$1)"; }

{
  echo "<!-- web:begin -->"
  echo "## The page in the browser"
  echo
  echo "Written by \`./scripts/bench-web.sh\` on $(date -u +%Y-%m-%d) ($(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1));"
  echo "$(field userAgent | sed 's/.*\(HeadlessChrome\/[0-9.]*\).*/\1/'), WebGL 2 on SwiftShader (no GPU). The floor of each figure is"
  echo "the minimal WebGL 2 page of \`web/floor/\` (the same window library, context and build"
  echo "options; each frame only clears), measured in the same run; for the data, the packaged"
  echo "files themselves. Sizes as served (no compression), gzip -9 in brackets."
  echo
  echo "| Figure | Page | Floor | Floor value | Ratio |"
  echo "|---|---:|---|---:|---:|"
  awk -v wasm="$wasm" -v wasm_gz="$wasm_gz" -v fw="$floor_wasm" -v fw_gz="$floor_wasm_gz" \
      -v data="$data" -v data_gz="$data_gz" -v files="$files" \
      -v script="$script" -v script_gz="$script_gz" -v fs="$floor_script" -v fs_gz="$floor_script_gz" \
      -v first="$(field firstFrameMs.demo)" -v ffirst="$(field firstFrameMs.floor)" \
      -v frame="$(field frameMs.demo)" -v fframe="$(field frameMs.floor)" \
      -v loads="$(field loads)" -v frames="$(field frames)" '
    function kib(b) { return b >= 1048576 ? sprintf("%.2f MiB", b / 1048576) : sprintf("%.1f KiB", b / 1024) }
    function ms(t) { return t >= 100 ? sprintf("%.0f ms", t) : sprintf("%.2f ms", t) }
    BEGIN {
      printf "| Page weight: wasm (`PhongDemo.wasm`) | %s (%s) | minimal page | %s (%s) | %.1f |\n", kib(wasm), kib(wasm_gz), kib(fw), kib(fw_gz), wasm / fw
      printf "| Page weight: data (`package.data`: 2 GLSL files, 7 textures) | %s (%s) | the files themselves | %s | %.2f |\n", kib(data), kib(data_gz), kib(files), data / files
      printf "| Page weight: script (`PhongDemo.js`, `package.js`, `page.js`) | %s (%s) | minimal page | %s (%s) | %.2f |\n", kib(script), kib(script_gz), kib(fs), kib(fs_gz), script / fs
      printf "| Time to the first frame, median of %d loads | %s | minimal page | %s | %.1f |\n", loads, ms(first), ms(ffirst), first / ffirst
      printf "| Frame time at the default view, median of %d frames | %s | minimal page | %s | %.0f |\n", frames, ms(frame), ms(fframe), frame / fframe
    }'
  echo
  echo "- **How.** Both pages are loaded from \`web/serve.mjs\` on the loopback address with a fresh"
  echo "  profile. Before their scripts run, Emscripten's \`Module.preMainLoop\` and"
  echo "  \`Module.postMainLoop\` are hooked: after each frame the hook calls \`gl.finish()\`, which"
  echo "  waits for the renderer, and takes the time. The first frame's end counts from the start"
  echo "  of the navigation: downloading, compiling the wasm, reading the package, the scene set-up"
  echo "  (shaders, meshes, textures with mipmaps) and the first frame."
  echo "- **What the ratios show.** The data is the seven 24-bit BMP files, stored as they are: the"
  echo "  package adds nothing, and they compress to under a third. What the demo's first frame"
  echo "  takes beyond the minimal page's is its larger download and its scene set-up (shaders"
  echo "  through the browser's GLSL translator, meshes, seven textures with mipmaps); which of"
  echo "  them weighs most was not profiled. A frame at the default view stays well below the"
  echo "  display's interval. The floor's frame, one clear, is about the 0.1 ms to which the"
  echo "  browser rounds \`performance.now()\` on a page that is not cross-origin isolated, so that"
  echo "  ratio is only a rough lower bound."
  echo "<!-- web:end -->"
} >"$work/section.md"

if [ -f "$out" ] && grep -q '^<!-- web:begin -->$' "$out" && grep -q '^<!-- web:end -->$' "$out"; then
  awk -v section="$work/section.md" '
    /^<!-- web:begin -->$/ { while ((getline line < section) > 0) print line; skip = 1; next }
    /^<!-- web:end -->$/ { skip = 0; next }
    !skip { print }' "$out" >"$work/new.md"
  cp "$work/new.md" "$out"
else
  { [ -f "$out" ] && cat "$out" && echo; cat "$work/section.md"; } >"$work/new.md"
  cp "$work/new.md" "$out"
fi
echo "bench-web: wrote the web section of $out"
sed -n '/^<!-- web:begin -->$/,/^<!-- web:end -->$/p' "$out"

# --- Transfer over an emulated school link (tests/web/measure-transfer.mjs) -----------------
# Its own section of docs/PERFORMANCE.md, between <!-- transfer:begin --> and
# <!-- transfer:end --> (appended when they are not there yet); the script writes every line.
echo "bench-web: the page over an emulated 20 Mbit/s link, compressed and as it is"
transfer_doc="$ROOT/docs/PERFORMANCE.md"
transfer_md="$ROOT/build-web/transfer-section.md"
(cd "$ROOT/build-web" && node "$ROOT/tests/web/measure-transfer.mjs") >"$transfer_md"
if grep -q '^<!-- transfer:begin -->$' "$transfer_doc" && grep -q '^<!-- transfer:end -->$' "$transfer_doc"; then
  awk -v section="$transfer_md" '
    /^<!-- transfer:begin -->$/ { while ((getline line < section) > 0) print line; skip = 1; next }
    /^<!-- transfer:end -->$/ { skip = 0; next }
    !skip { print }' "$transfer_doc" >"$transfer_md.new"
else
  { cat "$transfer_doc"; echo; cat "$transfer_md"; } >"$transfer_md.new"
fi
mv "$transfer_md.new" "$transfer_doc"
echo "bench-web: wrote the transfer section of $transfer_doc"
cat "$transfer_md"
