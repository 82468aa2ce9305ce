#!/usr/bin/env bash
# Builds Kinetrope and runs every test. Installs what is missing first.
# With --sanitize, the build and the tests run under AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer (build/asan); with --tsan,
# under ThreadSanitizer (build/tsan). Further arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

preset=dev
if [ "${CI:-}" = "true" ]; then preset=ci; fi
if [ "${1:-}" = "--sanitize" ]; then
    preset=asan
    shift
elif [ "${1:-}" = "--tsan" ]; then
    preset=tsan
    shift
fi

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
export KINETROPE_VALIDATION=1
ctest --preset "$preset" -j2 "$@"
