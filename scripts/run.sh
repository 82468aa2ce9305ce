#!/usr/bin/env bash
# Builds Kinetrope and starts it. Without a display it starts it on a virtual
# one, saves a screenshot after a few seconds, says where, and exits.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

./scripts/install-deps.sh

cmake --preset release >/dev/null
cmake --build --preset release --target kinetrope
exe="$root/build/release/app/kinetrope"

# The program reads its shaders from the working directory.
cd "$root/shaders"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$exe" "$@"
fi

shot="$root/build/kinetrope-screenshot.png"
export QT_QPA_PLATFORM=xcb
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" bash -c '
    "$1" &
    pid=$!
    for _ in $(seq 1 50); do
        win=$(xdotool search --sync --onlyvisible --name "Kinetrope" 2>/dev/null | head -n1) && [ -n "$win" ] && break
        sleep 0.2
    done
    sleep 4
    import -window root "$2"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
' _ "$exe" "$shot"
echo "No display: Kinetrope ran on a virtual display; screenshot saved to $shot"
