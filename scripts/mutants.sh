#!/usr/bin/env bash
# Measures the test suite's strength: applies each fault of the table below, one at a time,
# to a scratch copy of the working tree, rebuilds that copy's normal build incrementally,
# runs its tests (ctest, on a private Xvfb, with CI=true) and reports for each fault the
# tests that caught it, or MISSED. A fault whose old text is no longer in its file, or is
# there more than once, is reported STALE (and counts as not caught): mend its entry.
#
#   scripts/mutants.sh [NAME...]     every fault, or the named ones
#   scripts/mutants.sh --check       only checks that each fault's old text is found once
#   scripts/mutants.sh --list        the names and what each fault does
#
# The scratch copy and its build stay in $PHONG_MUTANTS_DIR (default /tmp/phong-mutants-$USER)
# so that the next run builds incrementally; each fault's ctest output is kept in its logs/.
# The working tree is only read. Not part of the test command: a run takes a few minutes per
# ten faults.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs=8           # build and test jobs: the machine is shared
test_timeout=180 # seconds for one test binary; a fault may make a test hang

# The faults. Each entry: "@ NAME | FILE | what the fault does", then the exact old text as
# "-" lines and its replacement as "+" lines (several lines each when needed; a "-" or "+"
# alone is an empty line). Old texts are matched literally and must occur once in the file.
faults() {
  cat <<'TABLE'
@ markers-not-drawn | app/SceneDrawing.cpp | the three light markers are not drawn
- markerSphereGeom.Draw();
+ (void)markerSphereGeom;
@ caps-wood | app/SceneDrawing.cpp | the cylinder's end caps get the wood texture, not the star
- BindTexture(kCylinderCapTexture);
+ BindTexture(kCylinderSideTexture);
@ start-resolution-6 | app/DemoGlobals.cpp | the program starts at mesh resolution 6, not 4
- int meshResolution = startMeshResolution;
+ int meshResolution = 6;
@ start-spheres-6 | app/SceneMeshes.cpp | the two spheres are built at resolution 6, not the start resolution 4
- GlGeomSphere sphereGeom(startMeshResolution, startMeshResolution);
+ GlGeomSphere sphereGeom(6, 6);
@ marker-sphere-coarser | app/SceneMeshes.cpp | the light markers are spheres of 8 x 8, not 10 x 10
- GlGeomSphere markerSphereGeom(10, 10);
+ GlGeomSphere markerSphereGeom(8, 8);
@ start-camera-higher | app/DemoGlobals.cpp | the camera starts higher than the start elevation
- double cameraElevation = 0.25;
+ double cameraElevation = 0.3;
@ sphere-last-triangle | geom/GlGeomSphere.cpp | the sphere is drawn without its last triangle
- DrawElementRange(GetNumElements(), 0);
+ DrawElementRange(GetNumElements() - 3, 0);
@ cylinder-side-two-triangles | geom/GlGeomCylinder.cpp | the cylinder's side lacks two triangles
- DrawElementRange(6 * numStacks * numSlices, 2 * CapElementCount());
+ DrawElementRange(6 * numStacks * numSlices - 6, 2 * CapElementCount());
@ sphere-double-azimuth | geom/GlGeomSphere.cpp | the sphere's azimuth in double precision, not the float formula
- const float theta = (static_cast<float>(c % n) * kTwoPiFloat) / static_cast<float>(n);
+ const double theta = (c % n) * 6.283185307179586 / n;
@ sphere-double-polar | geom/GlGeomSphere.cpp | the sphere's polar angle in double precision, not the float formula
- const float phi = ringT[j] * kPiFloat;
+ const double phi = static_cast<double>(j) / S * 3.141592653589793;
@ bmp-0x0118-as-24 | image/BmpImage.cpp | a bits-per-pixel field of 0x0118 is taken as 24 (only its low byte is read)
- const std::uint16_t bitsPerPixel = in.U16();
+ const std::uint16_t bitsPerPixel = in.U16() & 0xFF;
@ cr-dropped-at-unterminated-end | shader/GlShaderMgr.cpp | the CR of an unterminated last line is dropped as a line end
- if (!file.eof() && !line.empty() && line.back() == '\r') {
+ if (!line.empty() && line.back() == '\r') {
@ fixed-std140-offsets | lighting/Lumora.cpp | a fixed std140 offset table instead of the driver's answer
-     glGetActiveUniformsiv(program, count, indices, GL_UNIFORM_OFFSET, offsets);
+     static const GLint global[] = {0, 12, 16, 20, 24, 28, 32, 36};
+     static const GLint light[] = {0, 4, 8, 12, 16, 32, 48, 64, 80, 92, 96, 100, 104, 108, 112};
+     for (int i = 0; i < count; ++i) offsets[i] = (offsets == phGlobalOffsets ? global : light)[i];
@ torus-half-drawn | geom/GlGeomTorus.cpp | the torus is drawn with half its elements
- DrawElementRange(GetNumElements(), 0);
+ DrawElementRange(GetNumElements() / 2, 0);
@ quad-one-triangle | app/SceneDrawing.cpp | the floor and the wall are drawn with three indices, one triangle
- glDrawElements(GL_TRIANGLE_STRIP, quadIndexCount, GL_UNSIGNED_INT, nullptr);
+ glDrawElements(GL_TRIANGLE_STRIP, quadIndexCount - 1, GL_UNSIGNED_INT, nullptr);
@ surface-strip-short | app/SceneDrawing.cpp | each strip of the surface of revolution is one index short
- glDrawElements(GL_TRIANGLE_STRIP, stripLength, GL_UNSIGNED_INT,
+ glDrawElements(GL_TRIANGLE_STRIP, stripLength - 1, GL_UNSIGNED_INT,
@ left-sphere-jupiter | app/SceneDrawing.cpp | the left sphere gets the right sphere's texture
- BindTexture(kLeftSphereTexture);
+ BindTexture(kRightSphereTexture);
@ floor-brick | app/SceneDrawing.cpp | the floor gets the wall's brick texture
- DrawQuad(floorVao, floorMaterial, kFloorTexture);
+ DrawQuad(floorVao, floorMaterial, 0);
@ bottom-cap-mirrored | geom/GlGeomCylinder.cpp | the bottom cap's texture is not mirrored
- vertices.Put(c * R + j, x, -1.0f, z, 0.0f, -1.0f, 0.0f, 1.0f - u, v);
+ vertices.Put(c * R + j, x, -1.0f, z, 0.0f, -1.0f, 0.0f, u, v);
@ glsl-no-light-ambient | glsl/Lumora.glsl | the lights' ambient term is dropped
- colour += att * Lights[k].AmbientColor * ambient;
+ colour += vec3(0.0);
@ glsl-no-global-ambient | glsl/Lumora.glsl | the global ambient term is dropped
- colour += GlobalAmbientColor * ambient;
+ colour += vec3(0.0);
@ glsl-negative-linear-attenuation | glsl/Lumora.glsl | a negative linear attenuation is used as it is, not as 0
- max(Lights[k].LinearAttenuation, 0.0) * dist +
+ Lights[k].LinearAttenuation * dist +
@ glsl-negative-quadratic-attenuation | glsl/Lumora.glsl | a negative quadratic attenuation is used as it is, not as 0
- max(Lights[k].QuadraticAttenuation, 0.0) * dist * dist;
+ Lights[k].QuadraticAttenuation * dist * dist;
@ glsl-normals-through-modelview | glsl/Lumora.glsl | normals go through the model-view itself, not its inverse transpose
- return cofactorA * modelNormal;
+ return A * modelNormal;
@ glsl-highlight-unlit-side | glsl/Lumora.glsl | highlights also on the unlit side (n.l <= 0)
- if (EnableSpecular && nDotL > 0.0) {
+ if (EnableSpecular) {
@ web-strip-winding-not-turned | web/WebGlTranslation.cpp | the browser's culling takes every other triangle of a strip the wrong way round
-                         consider(indices[i + 1], indices[i], indices[i + 2]);
+                         consider(indices[i], indices[i + 1], indices[i + 2]);
@ web-wireframe-edge-missed | web/WebGlTranslation.cpp | the browser's wireframe leaves out the third edge of each triangle
-         edges.push_back(std::minmax(c, a));
+ 
@ web-version-line-kept | web/WebGlTranslation.cpp | the browser hands the desktop's GLSL version line on to WebGL
-         if (beforeFirstText && LineStartsWith(source, lineStart, lineEnd, "#version")) {
+         if (beforeFirstText && LineStartsWith(source, lineStart, lineEnd, "#version 300")) {
@ gl-error-format | app/GlErrorReport.cpp | the OpenGL error line loses its full stop
- std::printf("OpenGL ERROR: %s.\n", GlErrorName(error));
+ std::printf("OpenGL ERROR: %s\n", GlErrorName(error));
@ bmp-truncated-format | image/BmpImage.cpp | the truncated-file message loses its full stop
- std::fprintf(stderr, "Premature end of file: %s.\n", filename);
+ std::fprintf(stderr, "Premature end of file: %s\n", filename);
@ banner-version-format | app/PhongDemo.cpp | the banner's OpenGL version line gets a colon
- std::printf("OpenGL version supported %s\n", glGetString(GL_VERSION));
+ std::printf("OpenGL version supported: %s\n", glGetString(GL_VERSION));
@ mesh-limit-81 | app/SceneMeshes.h | M raises the mesh resolution to 81, one past its limit
- constexpr int maxMeshResolution = 80;
+ constexpr int maxMeshResolution = 81;
@ elevation-limit | app/Camera.h | the camera's elevation limit is 0.04 from straight up, not 0.05
- constexpr double maxElevation = kHalfPi - 0.05;
+ constexpr double maxElevation = kHalfPi - 0.04;
@ light-key-shifted | app/KeyTable.cpp | key 1 switches light 2
- {GLFW_KEY_1, either, "1", "light1.on", A::kToggle, line(nullptr, onOff), lightsLesson},
+ {GLFW_KEY_1, either, "1", "light2.on", A::kToggle, line(nullptr, onOff), lightsLesson},
@ speed-factor-2 | app/Controls.cpp | F doubles the animation speed instead of multiplying it by the square root of 2
- case KeyAction::kFaster: animationStep *= std::sqrt(2.0); break;
+ case KeyAction::kFaster: animationStep *= 2.0; break;
@ clock-not-wrapped | app/PhongDemo.cpp | the animation clock grows past 1 instead of wrapping
- animationClock = t - std::floor(t);
+ animationClock = t;
@ global-ambient-doubled | app/SceneSetup.cpp | the global ambient light starts at 0.2, not 0.1
- globalLighting.GlobalAmbientColor = Vector3(0.1, 0.1, 0.1);
+ globalLighting.GlobalAmbientColor = Vector3(0.2, 0.1, 0.1);
@ spot-cone-wider | app/SceneSetup.cpp | the spotlight's cone is wider: cut-off cosine 0.9, not 0.95
- spot.SpotCosCutoff = 0.95f;
+ spot.SpotCosCutoff = 0.9f;
@ planet-files-swapped | app/SceneSetup.h | the Earth and Jupiter files are read into each other's textures
-     kLeftSphereTexture = 3,   // the Earth
-     kRightSphereTexture = 4,  // Jupiter
+     kLeftSphereTexture = 4,   // the Earth
+     kRightSphereTexture = 3,  // Jupiter
TABLE
}

# --- The table, parsed into arrays ----------------------------------------------------------
names=() files=() whats=() olds=() news=()
parse_faults() {
  local line i=-1
  while IFS= read -r line; do
    case "$line" in
      "@ "*)
        i=$((i + 1))
        IFS='|' read -r name file what <<<"${line#@ }"
        names[i]="$(echo "$name" | xargs)"
        files[i]="$(echo "$file" | xargs)"
        whats[i]="${what# }"
        olds[i]="" news[i]=""
        ;;
      "-"*) olds[i]+="${olds[i]:+$'\n'}${line#-}" ;;
      "+"*) news[i]+="${news[i]:+$'\n'}${line#+}" ;;
      *) echo "mutants: bad table line: $line" >&2; exit 2 ;;
    esac
  done < <(faults)
  # "- text" and "+ text": the one space after the sign is the separator, not part of the text,
  # except that the indentation of a line is kept when it holds more than that one space.
  for i in "${!names[@]}"; do
    olds[i]="$(sed 's/^ //' <<<"${olds[i]}")"
    news[i]="$(sed 's/^ //' <<<"${news[i]}")"
  done
}

# occurrences FILE TEXT: how many times TEXT occurs in FILE (0, 1, or 2 for "more than once").
occurrences() {
  local content rest
  content="$(cat "$1"; echo x)"
  content="${content%x}"
  [[ "$content" == *"$2"* ]] || { echo 0; return; }
  rest="${content#*"$2"}"
  [[ "$rest" == *"$2"* ]] && echo 2 || echo 1
}

# replace_once FILE OLD NEW: FILE with its one OLD replaced by NEW, bytes otherwise unchanged.
replace_once() {
  local content
  content="$(cat "$1"; echo x)"
  content="${content%x}"
  printf '%s' "${content%%"$2"*}$3${content#*"$2"}" >"$1"
}

parse_faults
if [ "${1:-}" = "--list" ]; then
  for i in "${!names[@]}"; do printf '%-32s %s: %s\n' "${names[i]}" "${files[i]}" "${whats[i]}"; done
  exit 0
fi

# Which faults: all, or those named.
selected=()
if [ "${1:-}" = "--check" ] || [ $# -eq 0 ]; then
  selected=("${!names[@]}")
else
  for wanted in "$@"; do
    found=
    for i in "${!names[@]}"; do [ "${names[i]}" = "$wanted" ] && selected+=("$i") && found=1; done
    [ -n "$found" ] || { echo "mutants: no fault named $wanted (see --list)" >&2; exit 2; }
  done
fi

stale_reason() {  # stale_reason INDEX DIR: empty when the old text is found once in DIR
  local i=$1 path="$2/${files[$1]}"
  [ -f "$path" ] || { echo "no file ${files[i]}"; return; }
  case "$(occurrences "$path" "${olds[i]}")" in
    0) echo "old text not found in ${files[i]}" ;;
    2) echo "old text found more than once in ${files[i]}" ;;
  esac
}

if [ "${1:-}" = "--check" ]; then
  bad=0
  for i in "${selected[@]}"; do
    reason="$(stale_reason "$i" "$ROOT")"
    if [ -n "$reason" ]; then printf '%-32s STALE (%s)\n' "${names[i]}" "$reason"; bad=1; fi
  done
  [ $bad -eq 0 ] && echo "mutants: all ${#selected[@]} faults apply"
  exit $bad
fi

# --- The rest runs on a private display --------------------------------------------------------
if [ -z "${PHONG_MUTANTS_DISPLAY:-}" ]; then
  PHONG_MUTANTS_DISPLAY=1 exec "$ROOT/scripts/with-display.sh" --private "$0" "$@"
fi
export CI=true

scratch="${PHONG_MUTANTS_DIR:-/tmp/phong-mutants-$(id -un)}"
src="$scratch/src"
build="$scratch/build"
logs="$scratch/logs"
case "$(realpath -m "$scratch")/" in
  "$ROOT"/*) echo "mutants: the scratch directory must lie outside the working tree" >&2; exit 2 ;;
esac
mkdir -p "$src" "$logs"

# The scratch copy: the working tree's files (tracked, and new ones not ignored). Only files
# whose content differs are copied, so that the build stays incremental; a fault left behind
# by an interrupted run differs too, and is replaced.
echo "mutants: copying the working tree to $src"
(cd "$ROOT" && git ls-files -co --exclude-standard) | sort -u >"$scratch/files"
while IFS= read -r f; do
  [ -f "$ROOT/$f" ] || continue  # deleted in the working tree
  if ! cmp -s "$ROOT/$f" "$src/$f"; then
    mkdir -p "$(dirname "$src/$f")"
    cp "$ROOT/$f" "$src/$f"
  fi
done <"$scratch/files"
(cd "$src" && find . -type f | sed 's|^\./||' | sort) | comm -23 - "$scratch/files" \
  | while IFS= read -r f; do rm -f "$src/$f"; done

build_copy() {
  cmake --build "$build" -j "$jobs" >"$1" 2>&1
}
# Configured every run (quick when nothing changed), so that a scratch build made without the
# tests gets them.
[ -f "$build/CMakeCache.txt" ] || echo "mutants: configuring $build (the first build takes a few minutes)"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPHONG_WARNINGS_AS_ERRORS=OFF \
  -DPHONG_BUILD_TESTS=ON >"$logs/configure.log" 2>&1 \
  || { echo "mutants: configure failed, see $logs/configure.log" >&2; exit 1; }

# run_tests LOG: runs the suite; prints the failed tests as "Binary (Suite.Name, ...)".
run_tests() {
  (cd "$build" && ctest -j "$jobs" --timeout "$test_timeout" --output-on-failure) >"$1" 2>&1 || true
  awk '
    # A failed binary: "12/23 Test #7: Name ....***Failed  1.2 sec" (or Timeout, Exception...).
    match($0, /Test +#[0-9]+: [^ ]+ /) && /\*\*\*/ && !/\*\*\*Skipped/ {
      split(substr($0, RSTART, RLENGTH), part, " "); current = part[3]
      order[++count] = current; status[current] = $0; sub(/.*\*\*\*/, "", status[current])
      sub(/ +[0-9.]+ sec$/, "", status[current]); next }
    /^Test +#|^ *[0-9]+\/[0-9]+ Test/ { current = ""; next }
    # "[  FAILED  ] Suite.Name (5 ms)" or "... Suite/Case.Name/0, where GetParam() = ...".
    current != "" && /^\[  FAILED  \] / && $4 !~ /^[0-9]+$/ {
      t = $4; sub(/,$/, "", t)
      if (seen[current, t]++) next
      n[current]++; if (n[current] <= 3) names[current] = names[current] (n[current] > 1 ? ", " : "") t
      else if (n[current] == 4) names[current] = names[current] ", ..." }
    END {
      for (i = 1; i <= count; ++i) {
        b = order[i]
        printf "%s%s (%s)", (i > 1 ? "; " : ""), b, (b in names) ? names[b] : status[b]
      }
    }' "$1"
}

echo "mutants: building and testing the unmutated copy"
build_copy "$logs/baseline-build.log" || { echo "mutants: the copy does not build, see $logs/baseline-build.log" >&2; exit 1; }
failed="$(run_tests "$logs/baseline.log")"
# A suite that runs nothing passes every fault: ctest says "No tests were found!!!" and exits
# with 0 before version 3.20 (CTEST_NO_TESTS_ACTION), and a build without tests has no line
# "N tests failed out of M" at all.
ran="$(sed -nE 's/.* tests? failed out of ([0-9]+)$/\1/p' "$logs/baseline.log" | tail -1)"
if [ -z "$ran" ] || [ "$ran" -eq 0 ]; then
  echo "mutants: the unmutated copy runs no test (is $build configured with" \
    "-DPHONG_BUILD_TESTS=ON?); see $logs/baseline.log" >&2
  exit 1
fi
if [ -n "$failed" ]; then
  echo "mutants: the unmutated suite fails: $failed; see $logs/baseline.log" >&2
  exit 1
fi
echo "mutants: the unmutated suite passes ($ran tests); $(date -u +%H:%M:%S) UTC"

caught=0 missed=0 stale=0 broken=0
for i in "${selected[@]}"; do
  name="${names[i]}" path="$src/${files[i]}"
  reason="$(stale_reason "$i" "$src")"
  if [ -n "$reason" ]; then
    printf '%-32s STALE (%s)\n' "$name" "$reason"; stale=$((stale + 1)); continue
  fi
  original="$(cat "$path"; echo x)"
  original="${original%x}"
  replace_once "$path" "${olds[i]}" "${news[i]}"
  if ! build_copy "$logs/$name.build.log"; then
    printf '%-32s BROKEN (does not build, see %s)\n' "$name" "$logs/$name.build.log"; broken=$((broken + 1))
  else
    failed="$(run_tests "$logs/$name.log")"
    if [ -n "$failed" ]; then
      printf '%-32s caught by %s\n' "$name" "$failed"; caught=$((caught + 1))
    else
      printf '%-32s MISSED (%s)\n' "$name" "${whats[i]}"; missed=$((missed + 1))
    fi
  fi
  printf '%s' "$original" >"$path"
done
echo "mutants: $caught caught, $missed missed, $stale stale, $broken broken, of ${#selected[@]} faults; $(date -u +%H:%M:%S) UTC"
