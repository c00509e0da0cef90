#!/usr/bin/env bash
# Checks that every include of the program's sources runs one way: each folder includes only
# itself and the folders below it, and no two files include each other, directly or round a
# longer circle. Prints each include that runs the wrong way and each circle; fails if any.
#
#   scripts/check-layout.sh [ROOT]     ROOT: the repository (default: this script's)
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$ROOT"

# A room and the rooms it may include, lowest first. A file's room is the longest of these
# folders that holds it; an include's room is found the same way from its path.
RULES="
common          common
math            math common
shader          shader common
geom            geom common
image           image common
tools           tools image common
lighting        lighting math common
app/scene       app/scene lighting shader geom image math common
app/probe       app/probe app/scene lighting shader geom image math common
app             app app/probe app/scene lighting shader geom image math common
app/exercise    app/exercise app app/probe app/scene lighting shader geom image math common
desktop         desktop app app/exercise app/probe app/scene lighting shader geom image math common
web             web app app/exercise app/probe app/scene lighting shader geom image math common
grader          grader app app/exercise app/probe app/scene lighting shader geom image math common
"
rooms=$(awk 'NF { print $1 }' <<<"$RULES" | awk '{ print length, $0 }' | sort -rn | cut -d' ' -f2)

room_of() {  # room_of PATH: the longest room that holds PATH, or nothing
  local room
  for room in $rooms; do
    case "$1" in "$room"/*) echo "$room"; return ;; esac
  done
}

wrong=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
sources=$(git ls-files -- $rooms | grep -E '\.(cpp|h)$' || true)
for file in $sources; do
  room=$(room_of "$file")
  allowed=" $(awk -v r="$room" '$1 == r { $1 = ""; print }' <<<"$RULES") "
  unit="${file%.*}"
  while IFS= read -r included; do
    [ -n "$included" ] || continue
    target=$(room_of "$included")
    [ -n "$target" ] || continue  # a library's header or a generated one
    if [[ "$allowed" != *" $target "* ]]; then
      echo "layout: $file includes $included: $room/ may not include $target/"
      wrong=1
    fi
    # A source file uses what its includes declare: a circle of such uses is two files (or
    # more) that call each other. Headers only name types, so they add no arrow.
    if [[ "$file" == *.cpp && "${included%.*}" != "$unit" ]]; then
      echo "$unit ${included%.*}" >>"$edges"
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done

# tsort names the files of each circle it meets on standard error, a circle at a time.
if ! tsort "$edges" >/dev/null 2>"$edges.loops"; then
  echo "layout: these files use each other, round one circle or more:" \
    "$(grep -v 'input contains a loop' "$edges.loops" | sed 's/^tsort: //' | sort -u | paste -sd' ')"
  wrong=1
fi
rm -f "$edges.loops"

if [ $wrong -eq 0 ]; then
  echo "layout: every include runs one way ($(wc -w <<<"$sources") files)"
fi
exit $wrong
