#!/usr/bin/env bash
# Installs what is missing, builds Corvale and starts it.
# Without a display it starts on Qt's VNC platform: connect a VNC viewer to
# this machine's port 5900 (or CORVALE_VNC_PORT).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target corvale
program=build/program/corvale
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi
port="${CORVALE_VNC_PORT:-5900}"
echo "No display here: Corvale starts on the VNC platform."
echo "Connect a VNC viewer to $(hostname -I 2>/dev/null | awk '{print $1}'):$port (localhost:$port on this machine)."
exec env QT_QPA_PLATFORM="vnc:size=1280x900:port=$port" "$program" "$@"
