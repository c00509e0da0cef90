#!/usr/bin/env bash
# Measures the test suite's strength: applies each fault of its table (mutants.txt), one at a time,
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

# The faults: the table in scripts/mutants.txt, which says how an entry is written.
faults() {
  grep -v '^#' "$ROOT/scripts/mutants.txt"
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
source "$ROOT/scripts/opening.sh"
again_on_private_display "$@"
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
