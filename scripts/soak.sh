#!/usr/bin/env bash
# Soak run of the real program: build/bin/PhongDemo in build/run/ under a display, driven for
# SECONDS (default 20) by a random storm of every key of its key table, seeded by SEED
# (default 1): single presses, keys held down for a while (keydown, pause, keyup), Shift
# combinations, keys that do nothing, and window resizes down to 1 x 1 and a few pixels; then
# Escape. It passes when the program exits with 0, printed no "OpenGL ERROR" line on
# standard output and no "Assertion failed" on standard error, and its resident memory at the
# end is within 5% of what it was after the warm-up.
#
#   scripts/soak.sh [SECONDS [SEED]]             the program of build/ (scripts/run.sh builds it)
#   scripts/soak.sh --build DIR [SECONDS [SEED]]
#
# The warm-up is the first 10 s (a quarter of the run when that is shorter: 5 s of a 20 s
# run). It starts with a tour of the largest states (the largest window, the mesh resolution
# up to 80 and down again, wireframe, no culling, objects hidden and shown), so that the
# driver has already allocated for them when memory is first taken, then storms. Memory is read
# (VmRSS from /proc) both times in the same state: the window back at 800 x 600 and a second
# of frames drawn without input.
#
# No window manager runs under Xvfb: the window is focused with xdotool windowfocus and the
# keys are sent with XTEST (xdotool key without --window, which GLFW would ignore).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

source "$ROOT/scripts/opening.sh"
take_build_option "usage: soak.sh [--build DIR] [SECONDS [SEED]]" "$@"
set -- "${rest[@]}"
# Another client of a shared display could take the focus (and the storm's keys) from the
# demo, or send it keys of its own.
again_on_private_display --build "$build_dir" "$@"
seconds="${1:-20}"
seed="${2:-1}"
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -ge 8 ] || { echo "soak: SECONDS must be 8 or more" >&2; exit 2; }
[[ "$seed" =~ ^[0-9]+$ ]] || { echo "soak: SEED must be a number" >&2; exit 2; }
for tool in xdotool; do
  command -v $tool >/dev/null || { echo "soak: $tool not found (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -x "$build_dir/bin/PhongDemo" ] || { echo "soak: no $build_dir/bin/PhongDemo; build first" >&2; exit 1; }

warmup=$(( seconds / 4 < 10 ? seconds / 4 : 10 ))
logs="$(mktemp -d)"
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$logs"; }
trap cleanup EXIT
fail() {
  echo "soak: FAILED: $*" >&2
  echo "soak: the end of its standard output and standard error:" >&2
  tail -5 "$logs/out" "$logs/err" >&2 2>/dev/null || true
  exit 1
}

(cd "$build_dir/run" && exec "$build_dir/bin/PhongDemo" >"$logs/out" 2>"$logs/err") &
pid=$!
win=$(timeout 20 xdotool search --sync --pid $pid --name '^Phong Demo$' | head -1) \
  || fail "the window did not appear"

alive() {
  kill -0 $pid 2>/dev/null && return 0
  local code=0
  wait $pid || code=$?
  pid=
  fail "the program ended during the storm with exit code $code"
}
rss_kb() { awk '/^VmRSS:/ { print $2 }' /proc/$pid/status; }
focus() { xdotool windowfocus --sync "$win" 2>/dev/null || true; }

# Every key of the table (r, w, c, m, f, e, a, d, s, v, q, 1 to 4, arrows, Home, End), the
# added Tab (the parameter panel) and g (the shading model), the M and F commands with Shift,
# and keys that must do nothing.
keys=(1 2 3 4 r w c m f e a d s v q g Tab Right Left Down Up Home End)
shifted=(shift+m shift+f shift+r shift+Up shift+1 shift+e)
inert=(space 0 5 9 x z Shift_L BackSpace)
sizes=("1 1" "2 2" "1 3" "3 1" "40 30" "800 600" "1280 1024" "1000 500" "300 700")

RANDOM=$seed
pick() { local -n list=$1; echo "${list[RANDOM % ${#list[@]}]}"; }

# storm UNTIL: random events until the clock (SECONDS, bash's) passes UNTIL.
storm() {
  local until=$1 n=0
  while [ $SECONDS -lt "$until" ]; do
    alive
    (( n++ % 20 == 0 )) && focus
    case $(( RANDOM % 10 )) in
      0|1|2|3) xdotool key "$(pick keys)" ;;
      4) xdotool key "$(pick shifted)" ;;
      5) xdotool key "$(pick inert)" ;;
      6|7) local k; k=$(pick keys)  # held down: the X server repeats it
           xdotool keydown "$k"; sleep "0.$(( RANDOM % 5 + 1 ))"; xdotool keyup "$k" ;;
      8) read -r w h <<<"$(pick sizes)"; xdotool windowsize "$win" "$w" "$h"; focus ;;
      9) xdotool key --delay 5 "$(pick keys)" "$(pick keys)" "$(pick shifted)" ;;
    esac
    sleep "0.0$(( RANDOM % 5 ))"
  done
}

# settle: the window back at 800 x 600 and a second of frames without input.
settle() { xdotool windowsize "$win" 800 600; sleep 1; alive; }

# tour: each largest state once, each for a few frames.
repeat() { local k=$1 n=$2; xdotool key --delay 1 $(for _ in $(seq "$n"); do echo "$k"; done); }
tour() {
  xdotool windowsize "$win" 1280 1024
  focus
  repeat shift+m 80; sleep 0.3
  for k in w c q q c w; do xdotool key "$k"; sleep 0.2; done
  repeat m 80; sleep 0.3
  settle
}

SECONDS=0
tour
storm "$warmup"
settle
rss_start=$(rss_kb)
storm $(( seconds - 1 ))
settle
rss_end=$(rss_kb)

focus
xdotool key Escape
status=0
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "the program did not end within 10 s of Escape"
wait $pid || status=$?
pid=

echo "soak: ${SECONDS} s, seed $seed: exit code $status; VmRSS ${rss_start} kB after the ${warmup} s warm-up, ${rss_end} kB at the end"
[ $status -eq 0 ] || fail "exit code $status"
if grep -q "OpenGL ERROR" "$logs/out"; then
  fail "OpenGL errors on standard output: $(grep "OpenGL ERROR" "$logs/out" | sort | uniq -c | tr '\n' ';')"
fi
if grep -q "Assertion failed" "$logs/err"; then
  fail "$(grep -m1 "Assertion failed" "$logs/err")"
fi
awk -v a="$rss_start" -v b="$rss_end" 'BEGIN { d = (b - a) / a; exit (d > 0.05 || d < -0.05) }' \
  || fail "resident memory moved by more than 5%: ${rss_start} kB -> ${rss_end} kB"
echo "soak: passed"
