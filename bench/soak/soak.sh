#!/usr/bin/env bash
# Builds the release program and soaks it on a virtual display: see
# SoakBench.py for what it does and what it reports. Arguments go to
# SoakBench.py (--minutes 10 by default).
set -euo pipefail
cd "$(dirname "$0")/../.."

./scripts/install-deps.sh

cmake --preset release >/dev/null
cmake --build --preset release --target kinetrope
# The screen holds the largest window the soak asks for.
xvfb-run --auto-servernum --server-args="-screen 0 2560x2048x24" \
    python3 bench/soak/SoakBench.py build/release/app/kinetrope shaders "$@"
