#!/usr/bin/env bash
# Builds the release program and soaks it on a virtual display of its own: see
# SoakBench.py for what it does and what it reports. Arguments go to
# SoakBench.py (--minutes 10 by default).
set -euo pipefail
cd "$(dirname "$0")/../.."

./scripts/install-deps.sh

cmake --preset release >/dev/null
cmake --build --preset release --target kinetrope
python3 bench/soak/SoakBench.py build/release/app/kinetrope shaders "$@"
