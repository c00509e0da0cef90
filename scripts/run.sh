#!/usr/bin/env bash
# Installs what the demo needs and is missing, builds it, and starts it in its run directory.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$ROOT/scripts/setup.sh" --demo

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
run: no display. Start the demo from a desktop session, or give it a virtual display:
    Xvfb :1 -screen 0 1280x1024x24 &  export DISPLAY=:1
MSG
  exit 1
fi

cd "$ROOT/build/run"
exec "$ROOT/build/bin/PhongDemo"
