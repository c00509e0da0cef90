#!/usr/bin/env bash
# Runs a command with a display: the current one if there is one, else a private Xvfb
# (24-bit screen: the 8-bit default offers no usable OpenGL visuals) stopped afterwards.
# -noreset: by default the server resets when its last client leaves, and a program that
# connects during the reset fails to open the display.
set -euo pipefail

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi

fifo_dir="$(mktemp -d)"
mkfifo "$fifo_dir/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo_dir/displayfd" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null; rm -rf "$fifo_dir"' EXIT
read -r -t 20 display_number <"$fifo_dir/displayfd" || { echo "with-display: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display_number"
"$@"
