#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages the build and the tests need, only those
# that are missing, so a second run does nothing. Run it as yourself: only
# installing needs root, and then it asks through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  adwaita-qt6        # window_theme_test draws the window in the Adwaita-Dark style
  dbus-daemon at-spi2-core  # window_bus_test: a private session bus and the accessibility bus
  libgmp-dev         # exact rationals for the divider search
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  desktop-file-utils appstream
  locales
  fonts-dejavu-core  # the sans-serif face the window layout is measured with
  xvfb python3-xlib  # scripts/bench-startup.sh, the package test, window_bus_test
  mandoc             # the manual pages' lint test
  dpkg-dev file binutils lintian  # scripts/package.sh: cpack -G DEB and its check
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then SUDO=sudo; else
    echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
