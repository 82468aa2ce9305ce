#!/usr/bin/env bash
# Builds Kinetrope and starts it. Without a display it starts it on a virtual
# one, saves a screenshot of its window after a few seconds, says where, and
# exits.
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
rm -f "$shot"
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb bash -c '
    "$1" &
    pid=$!
    win=""
    for _ in $(seq 1 100); do
        win=$(xdotool search --onlyvisible --name "Kinetrope" 2>/dev/null | head -n1 || true)
        [ -n "$win" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    if [ -n "$win" ]; then
        sleep 4
        import -window "$win" "$2"
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
' _ "$exe" "$shot"
if [ -f "$shot" ]; then
    echo "No display: Kinetrope ran on a virtual display; screenshot saved to $shot"
else
    echo "No display: Kinetrope did not show its window on the virtual display" >&2
    exit 1
fi
