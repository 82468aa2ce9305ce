#!/usr/bin/env bash
# Builds the release and its Debian package, build/release/kinetrope_*.deb,
# which installs with `sudo apt install ./build/release/kinetrope_*.deb`.
# Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

cmake --workflow --preset package
ls build/release/kinetrope_*.deb
