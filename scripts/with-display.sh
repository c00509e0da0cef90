#!/usr/bin/env bash
# Runs a command with a display: the current one if there is one, else a private Xvfb
# (24-bit screen: the 8-bit default offers no usable OpenGL visuals) stopped afterwards.
# -noreset: by default the server resets when its last client leaves, and a program that
# connects during the reset fails to open the display.
#
#   scripts/with-display.sh CMD...            the current display, or a private Xvfb
#   scripts/with-display.sh --private CMD...  always a private Xvfb
#
# --private is for runs that type keys: XTEST sends a key press to whichever window has the
# focus, and on a desktop that may be the user's window instead of the demo's.
set -euo pipefail

private=0
if [ "${1:-}" = "--private" ]; then
  private=1
  shift
fi
[ $# -gt 0 ] || { echo "usage: with-display.sh [--private] CMD..." >&2; exit 2; }

if [ $private -eq 0 ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi

fifo_dir="$(mktemp -d)"
mkfifo "$fifo_dir/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo_dir/displayfd" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null; rm -rf "$fifo_dir"' EXIT
read -r -t 20 display_number <"$fifo_dir/displayfd" || { echo "with-display: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display_number"
# GLFW, or a program of the command, would prefer a Wayland compositor to the X server.
unset WAYLAND_DISPLAY
"$@"
