#!/usr/bin/env bash
# Installs the Debian packages Kinetrope needs to build, run and test.
# Quick when everything is already there; runs apt-get update once only
# when a package cannot be found.
set -euo pipefail

PACKAGES=(
    # build
    cmake ninja-build g++ pkg-config
    # program
    qt6-base-dev qt6-base-dev-tools libvulkan-dev mesa-vulkan-drivers glslang-dev glslang-tools libx11-dev libxcb-xkb-dev
    qt6-wayland
    # the Debian package
    dpkg-dev file lintian
    # tests
    libgtest-dev libbenchmark-dev vulkan-validationlayers xvfb xdotool imagemagick clang
    libclang-rt-14-dev x11-utils desktop-file-utils appstream python3 spirv-tools
    # the accessibility test: a session bus, the AT-SPI bus and AT-SPI's Python bindings
    dbus-daemon at-spi2-core gir1.2-atspi-2.0 python3-gi
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

echo "Installing: ${missing[*]}"
if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
