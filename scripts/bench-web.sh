#!/usr/bin/env bash
# Measures the page in the browser and writes the figures into docs/PERFORMANCE.md, between
# the lines <!-- web:begin --> and <!-- web:end --> (appended when they are not there yet),
# each figure beside its floor from the same run:
#   - page weight (wasm, data, every script the page loads) beside the minimal WebGL 2 page of web/floor/ and, for
#     the data, beside the packaged files themselves;
#   - time to the first picture, frames a second as the user sees them and the frame time
#     synchronised by a one-pixel read, in headless Chromium on SwiftShader, beside the
#     minimal page; the demo's frames beside the same build with its stand-ins bypassed; and
#     where a frame's time goes, from a CPU profile (tests/web/measure-page.mjs).
# Every sentence with a figure in it is written here from what this run measured.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$ROOT/scripts/web.sh" --build-only --floor
"$ROOT/scripts/install-missing.sh" bench-web chromium
tests="$ROOT/tests/web"
if [ ! "$tests/node_modules/.package-lock.json" -nt "$tests/package-lock.json" ]; then
  (cd "$tests" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi

site="$ROOT/build-web/site"
floor="$ROOT/build-web/floor-site"
package="$ROOT/build-web/package"
out="$ROOT/docs/PERFORMANCE.md"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
load_start="$(cut -d' ' -f1-3 /proc/loadavg)"
commit="$(git -C "$ROOT" rev-parse --short HEAD)"
# The page and its plot are what the benchmark scripts write, not what they measure.
git -C "$ROOT" diff --quiet HEAD -- . ':!docs/PERFORMANCE.md' ':!docs/frame-cost.svg' 2>/dev/null || commit="$commit with changes not committed"

bytes() { cat "$@" | wc -c; }
gzipped() { cat "$@" | gzip -9 | wc -c; }

echo "bench-web: page weight"
shopt -s nullglob
glsl_files=("$package"/*.glsl)
texture_files=("$package"/*.bmp)
shopt -u nullglob
cat >"$work/weight.json" <<EOF
{ "wasm": $(bytes "$site/PhongDemo.wasm"), "wasmGz": $(gzipped "$site/PhongDemo.wasm"),
  "floorWasm": $(bytes "$floor/MinimalPage.wasm"), "floorWasmGz": $(gzipped "$floor/MinimalPage.wasm"),
  "data": $(bytes "$site/package.data"), "dataGz": $(gzipped "$site/package.data"),
  "files": $(bytes "$package"/*), "glslFiles": ${#glsl_files[@]}, "textureFiles": ${#texture_files[@]},
  "textureBytes": $(bytes "${texture_files[@]}"),
  "textureBits": [$(for f in "${texture_files[@]}"; do od -An -tu2 -j28 -N2 "$f"; done | sort -u | paste -sd,)],
  "floorScript": $(bytes "$floor/MinimalPage.js"), "floorScriptGz": $(gzipped "$floor/MinimalPage.js") }
EOF

# (The transfer figures, compressed and cached, are measured here.)

echo "bench-web: first pictures, frames and a profile in headless Chromium"
(cd "$work" && node "$tests/measure-page.mjs") >"$work/browser.json"
load_end="$(cut -d' ' -f1-3 /proc/loadavg)"

export BENCH_COMMIT="$commit" BENCH_LOAD_START="$load_start" BENCH_LOAD_END="$load_end"
export BENCH_DATE="$(date -u +%Y-%m-%d)" BENCH_CORES="$(nproc)" BENCH_SITE="$site"
export BENCH_CPU="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
node - "$work/weight.json" "$work/browser.json" >"$work/section.md" <<'EOF'
const fs = require('fs');
const w = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const b = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));
const env = process.env;
const kib = (n) => (n >= 1048576 ? `${(n / 1048576).toFixed(2)} MiB` : `${(n / 1024).toFixed(1)} KiB`);
const ms = (t) => (t >= 100 ? `${t.toFixed(0)} ms` : t >= 10 ? `${t.toFixed(1)} ms` : `${t.toFixed(2)} ms`);
const fixed = (x, d = 1) => x.toFixed(d);
const pct = (x) => `${(100 * x).toFixed(0)} %`;
const [low, high] = b.resolutions;
const f = b.frames;
const out = [];
const line = (s = '') => out.push(s);
const chrome = b.userAgent.replace(/.*(HeadlessChrome\/[0-9.]+).*/, '$1');

line('<!-- web:begin -->');
line('## The page in the browser');
line();
line(`Written by \`./scripts/bench-web.sh\` at commit ${env.BENCH_COMMIT} on ${env.BENCH_DATE}.`);
line();
line(`- Machine: ${env.BENCH_CORES} cores, ${env.BENCH_CPU}; ${chrome}, WebGL 2 on SwiftShader (no GPU).`);
line(`- Load average (1, 5, 15 min): ${env.BENCH_LOAD_START} at the start, ${env.BENCH_LOAD_END} at the end.`);
line();
line('The floor of each figure is the minimal WebGL 2 page of `web/floor/` (the same window');
line('library, context and build options; each frame only clears), measured in the same run; for');
line('the data, the packaged files themselves. Sizes as served (no compression), gzip -9 in brackets.');
line();
line('| Figure | Page | Floor | Floor value | Ratio |');
line('|---|---:|---|---:|---:|');
line(`| Page weight: wasm (\`PhongDemo.wasm\`) | ${kib(w.wasm)} (${kib(w.wasmGz)}) | minimal page | ${kib(w.floorWasm)} (${kib(w.floorWasmGz)}) | ${fixed(w.wasm / w.floorWasm)} |`);
line(`| Page weight: data (\`package.data\`: ${w.glslFiles} GLSL files, ${w.textureFiles} textures) | ${kib(w.data)} (${kib(w.dataGz)}) | the files themselves | ${kib(w.files)} | ${fixed(w.data / w.files, 2)} |`);
// Every script the page loaded up to its first picture, as the site holds it.
const zlib = require('zlib');
const path = require('path');
const loaded = b.scripts.map((p) => {
  const bytes = fs.readFileSync(path.join(env.BENCH_SITE, decodeURIComponent(p)));
  return { name: p.replace(/^\//, ''), bytes: bytes.length, gz: zlib.gzipSync(bytes, { level: 9 }).length };
});
const scriptBytes = loaded.reduce((s, x) => s + x.bytes, 0);
const scriptGz = loaded.reduce((s, x) => s + x.gz, 0);
line(`| Page weight: script (the ${loaded.length} scripts it loads, listed below) | ${kib(scriptBytes)} (${kib(scriptGz)}) | minimal page | ${kib(w.floorScript)} (${kib(w.floorScriptGz)}) | ${fixed(scriptBytes / w.floorScript, 2)} |`);
line(`| Time to the first picture, median of ${b.loads} loads (fastest) | ${ms(b.firstFrameMs.demo)} (${ms(b.firstFrameMs.demoMin)}) | minimal page | ${ms(b.firstFrameMs.floor)} (${ms(b.firstFrameMs.floorMin)}) | ${fixed(b.firstFrameMs.demo / b.firstFrameMs.floor)} |`);
for (const n of b.resolutions) {
  line(`| Frames a second, resolution ${n}, animation running | ${fixed(f[n].demo.fps)} | minimal page | ${fixed(b.floor.fps)} | ${fixed(f[n].demo.fps / b.floor.fps, 2)} |`);
  line(`| Frame time, resolution ${n}, synchronised | ${ms(f[n].demo.frameMs)} | minimal page | ${ms(b.floor.frameMs)} | ${fixed(f[n].demo.frameMs / b.floor.frameMs, 0)} |`);
}
line();
line(`The scripts the page loaded while it was measured, the editor never opened (each one gzip -9 alone in brackets):`);
line(`${loaded.sort((x, y) => y.bytes - x.bytes).map((x) => `\`${x.name}\` ${kib(x.bytes)} (${kib(x.gz)})`).join(', ')}.`);
line();
const interval = 1000 / b.floor.fps;
const slower = b.resolutions.filter((n) => f[n].demo.frameMs > interval);
line(`- **How.** The three pages are loaded from \`web/serve.mjs\` on the loopback address into one`);
line('  browser with a fresh profile. Before their scripts run, Emscripten\'s `Module.preMainLoop`');
line('  and `Module.postMainLoop` are hooked around every frame. Frames a second are counted as');
line('  the user sees them, with nothing added to the frames. For the frame time the hook then reads');
line('  one pixel of the canvas after the frame function, which waits until the GPU process has');
line('  drawn the frame (`gl.finish()` does not wait for it in Chromium). The first picture is the');
line('  first frame read back the same way, counted from the start of the navigation. The pages stay');
line(`  open and take turns (${b.rounds} turns each of ${b.freeSeconds} s counted and ${b.syncFrames} frames synchronised, in`);
line('  rotating order), their frame loops stopped but for the one measured; figures are the');
line('  medians of the turns.');
line(`- **What the frames show.** The minimal page runs at ${fixed(b.floor.fps)} frames a second, the display's rate, an`);
line(`  interval of ${ms(interval)}. ${slower.length === b.resolutions.length
  ? `A frame of the demo takes longer than that at both resolutions, so the page shows`
  : slower.length ? `A frame of the demo takes longer than that at resolution ${slower.join(' and ')}; the page shows`
  : 'A frame of the demo fits in it; the page shows'} ${b.resolutions.map((n) => `${fixed(f[n].demo.fps)} frames a second at resolution ${n}`).join(' and ')}.`);
line(`  The page's clock steps by ${ms(b.timerStepMs)} (the browser coarsens \`performance.now()\` on a page that`);
line(`  is not cross-origin isolated), ${pct(b.timerStepMs / b.floor.frameMs)} of the minimal page's synchronised frame.`);
line();
line('### Where a frame\'s time goes');
line();
line('A CPU profile of the renderer\'s main thread (the DevTools protocol\'s `Profiler`, one sample');
line(`every ${ms(b.samplingUs / 1000)}) over ${b.profileSeconds} s of synchronised frames of the demo at each resolution, and of the`);
line('minimal page: the self time of each sample, by the kind of code it was in, per frame. The');
line('profiler slows the frames down; the sum is a profiled frame, idle time left out.');
line();
const kinds = [
  ['wasm', 'the program\'s own wasm (the stand-ins included)'],
  ['glue', 'Emscripten\'s JavaScript: its OpenGL calls onto WebGL, the frame loop'],
  ['webgl', 'the browser\'s WebGL calls, but for the two below'],
  ['getError', '`getError`: waiting for the GPU process'],
  ['readPixels', 'the one-pixel read: waiting for the GPU process to draw'],
  ['browser', 'the renderer\'s own native work (compositing, tasks)'],
];
line(`| Part of a frame | Resolution ${low} | Resolution ${high} | Minimal page |`);
line('|---|---:|---:|---:|');
const per = (p, k) => p.msPerFrame[k] ?? 0;
for (const [k, label] of kinds) {
  line(`| ${label} | ${ms(per(f[low].profile, k))} | ${ms(per(f[high].profile, k))} | ${ms(per(b.floor.profile, k))} |`);
}
const waits = (p) => per(p, 'getError') + per(p, 'readPixels');
const total = (p) => kinds.reduce((sum, [k]) => sum + per(p, k), 0);
line(`| sum | ${ms(total(f[low].profile))} | ${ms(total(f[high].profile))} | ${ms(total(b.floor.profile))} |`);
line();
line('The demo\'s filled frames beside the same build with the per-draw stand-ins of');
line('`web/WebGlStandIns.cpp` bypassed (`web/floor/StandInsBypassed.cpp`: every call passed straight');
line(`on), in ${b.pairBursts} short bursts of each in turn (${b.burstFrames} synchronised frames each): the medians of all`);
line('their frames, and their ratio.');
line();
line('| Resolution | Frame time: demo | bypassed | ratio | Frame function alone: demo | bypassed | ratio |');
line('|---:|---:|---:|---:|---:|---:|---:|');
for (const n of b.resolutions) {
  const [d, p] = [f[n].pairedDemo, f[n].pairedBypassed];
  line(`| ${n} | ${ms(d.frameMs)} | ${ms(p.frameMs)} | ${fixed(f[n].frameRatio, 2)} | ${ms(d.cpuMs)} | ${ms(p.cpuMs)} | ${fixed(f[n].cpuRatio, 2)} |`);
}
line();
const goal = 1.05;
const within = b.resolutions.filter((n) => f[n].frameRatio <= goal);
const share = (n) => waits(f[n].profile) / total(f[n].profile);
line(`- **The stand-ins.** ${within.length === b.resolutions.length
  ? `At both resolutions a filled frame of the demo costs at most ${pct(goal - 1)} more than one of the bypassed build`
  : within.length ? `At resolution ${within.join(', ')} a filled frame of the demo costs at most ${pct(goal - 1)} more than one of the bypassed build; at ${b.resolutions.filter((n) => !within.includes(n)).join(', ')} it costs more`
  : `A filled frame of the demo costs more than ${pct(goal - 1)} more than one of the bypassed build`}`);
line(`  (ratios ${b.resolutions.map((n) => `${fixed(f[n].frameRatio, 2)}, the bursts from ${fixed(f[n].frameRatioRange[0], 2)} to ${fixed(f[n].frameRatioRange[1], 2)}`).join(', and ')}).`);
line('  In filled mode they keep a copy of each matrix sent and ask WebGL nothing; all of the');
const wasmShare = (n) => per(f[n].profile, 'wasm') / total(f[n].profile);
line(`  program's wasm, the stand-ins with it, takes ${b.resolutions.map((n) => `${ms(per(f[n].profile, 'wasm'))} of a frame (${fixed(100 * wasmShare(n), 1)} %) at resolution ${n}`).join(' and ')}${
  b.resolutions.every((n) => wasmShare(n) < (goal - 1) / 5) ? ',' : '.'}`);
if (b.resolutions.every((n) => wasmShare(n) < (goal - 1) / 5)) {
  line('  so what the bursts\' ratios spread by is the machine\'s load, not the stand-ins.');
}
line(`- **SwiftShader's part.** The renderer waits for the GPU process, where ANGLE draws with SwiftShader`);
line(`  on the CPU, ${b.resolutions.map((n) => `${ms(waits(f[n].profile))} of a frame (${pct(share(n))}) at resolution ${n}`).join(' and ')}; the minimal`);
line(`  page waits ${ms(waits(b.floor.profile))}. That is the part a machine with a GPU would not pay, or pay a small part of.`);
line(`  The profile finds ${b.resolutions.map((n) => ms(per(f[n].profile, 'getError'))).join(' and ')} of it in \`getError\`, the demo's error report once a frame:`);
line('  the renderer waits for the GPU process in whichever call first needs an answer from it.');
line('  This run measures no page without that call, so the figure says where the wait is seen,');
line('  not what the call costs.');
line(`- **What the data shows.** The data is the ${w.glslFiles} GLSL files and the ${w.textureFiles} BMP files (${w.textureBits.join(', ')} bits a pixel),`);
line(`  stored as they are: the package adds ${w.data - w.files} bytes to them, the textures are ${fixed(100 * w.textureBytes / w.files, 1)} % of it, and gzip -9`);
line(`  makes it ${pct(w.dataGz / w.data)} of its size.`);
line();
line('### The probe and the split view');
line();
const sd = b.side;
line(`The demo's synchronised frames at resolution ${low} plain, with the probe on (P) and with the split view on (X), in`);
line(`${b.sideBursts} short bursts of each in turn (${b.burstFrames} frames each, rotating order; the key pressed before a burst and`);
line('again after it, and the program asked whether it took): the medians of all their frames. The');
line('interval runs from one frame\'s end to the next, and so holds what the page does between frames too');
line('(the probe\'s section reads the probe at every frame shown).');
line();
line('| Frames | Frame time | ratio | Frame function alone | ratio | Interval | ratio |');
line('|---|---:|---:|---:|---:|---:|---:|');
line(`| plain | ${ms(sd.plain.frameMs)} | 1 | ${ms(sd.plain.cpuMs)} | 1 | ${ms(sd.plain.intervalMs)} | 1 |`);
for (const [k, label] of [['probe', 'the probe on'], ['split', 'the split view on']]) {
  const r = sd[k].ratio;
  line(`| ${label} | ${ms(sd[k].frameMs)} | ${fixed(r.frameMs, 2)} | ${ms(sd[k].cpuMs)} | ${fixed(r.cpuMs, 2)} | ${ms(sd[k].intervalMs)} | ${fixed(r.intervalMs, 2)} |`);
}
line();
const say = (k) => {
  const r = sd[k].ratio.frameMs;
  const more = sd[k].frameMs - sd.plain.frameMs;
  return r >= 0.9 && r <= 1.1 ? `costs about as much as a plain one (${fixed(r, 2)} times)`
    : `costs ${fixed(r, 2)} times a plain one, ${ms(Math.abs(more))} ${more >= 0 ? 'more' : 'less'}`;
};
const shown = (k) => sd[k].intervalMs <= 1.1 * interval;
line(`- **What they cost.** With the probe on, a frame ${say('probe')}; with the split view on, a frame`);
line(`  ${say('split')}. The page shows a frame every ${ms(sd.plain.intervalMs)} plain, ${ms(sd.probe.intervalMs)} with the probe and ${ms(sd.split.intervalMs)} with the split view${
  shown('probe') && shown('split') ? `: for all three within a tenth of the display's interval (${ms(interval)}), so neither makes the page slower to the eye` : ''}.`);
line();
line('### The page\'s memory');
line();
line(`Each page alone in the browser, after ${b.memoryFrames} frames and a garbage collection: the JavaScript heap in use and`);
line('its size (the DevTools protocol\'s `Runtime.getHeapUsage`), the array buffers outside it, and the size of the');
line('program\'s wasm memory (its `WebAssembly.Memory`, caught when the page instantiates the module).');
line();
const mem = b.memory;
const mib = (n) => (n === null || n === undefined ? '-' : kib(n));
line(`| Figure | Demo, resolution ${low} | Demo, resolution ${high} | Minimal page | Ratio (resolution ${low}) |`);
line('|---|---:|---:|---:|---:|');
for (const [k, label] of [['jsHeapUsed', 'JavaScript heap in use'], ['jsHeapTotal', 'JavaScript heap, its size'],
                          ['backing', 'array buffers outside the heap'], ['wasm', 'wasm memory']]) {
  const d = mem.demo[low][k];
  const fl = mem.floor[k];
  line(`| ${label} | ${mib(d)} | ${mib(mem.demo[high][k])} | ${mib(fl)} | ${d && fl ? fixed(d / fl, 2) : '-'} |`);
}
line();
const grew = mem.demo[high].wasm > mem.demo[low].wasm;
line(`- **What the memory shows.** The wasm memory is ${kib(mem.demo[low].wasm)} at resolution ${low} and ${kib(mem.demo[high].wasm)} at ${high}${
  grew ? ': the meshes at the larger resolution made it grow' : ': the meshes at the larger resolution fit in it without its growing'}; the minimal page's is ${kib(mem.floor.wasm)}.`);
if (mem.demo[low].backing != null) {
  line(`  The array buffers outside the JavaScript heap hold ${kib(mem.demo[low].backing)}, against ${kib(w.data)} of data in the package.`);
}
line('<!-- web:end -->');
console.log(out.join('\n'));
EOF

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
