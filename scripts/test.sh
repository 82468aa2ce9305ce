#!/usr/bin/env bash
# Builds Kinetrope and runs every test. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

preset=dev
if [ "${CI:-}" = "true" ]; then preset=ci; fi

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
export KINETROPE_VALIDATION=1
ctest --preset "$preset" -j2 "$@"
