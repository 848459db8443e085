#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Trailvex need.
# Only missing packages are installed; works as root or through sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-svg-dev qt6-charts-dev qt6-multimedia-dev qt6-webengine-dev
  qt6-serialport-dev libqt6opengl6-dev qt6-l10n-tools
  libquazip1-qt6-dev zlib1g-dev libhpdf-dev libmagick++-dev
  libcurl4-openssl-dev libxlsxwriter-dev libnova-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 xvfb xauth x11-apps imagemagick
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
