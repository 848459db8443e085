#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Trailvex need.
# Only missing packages are installed; works as root or through sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config python3
  qt6-base-dev qt6-svg-dev qt6-charts-dev qt6-multimedia-dev qt6-webengine-dev
  qt6-serialport-dev libqt6opengl6-dev qt6-l10n-tools qt6-translations-l10n
  libquazip1-qt6-dev zlib1g-dev libhpdf-dev libmagick++-dev
  libcurl4-openssl-dev libxlsxwriter-dev libnova-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 xvfb xauth libxcb1-dev x11-apps imagemagick
  gpsbabel libxml2-utils
  xdg-utils
  poppler-utils
  qpdf
)

# Node and npm install the icon sets (package.json). A Node.js from another
# source brings its own npm and conflicts with Debian's npm package, so the
# commands count, not the package names.
NODE_PACKAGES=(nodejs npm)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=("${NODE_PACKAGES[@]}")
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

# True while another process holds one of the package manager's lock files.
# apt and dpkg lock them with fcntl, which /proc/locks lists by device and
# inode; reading it needs neither root nor extra tools.
package_manager_busy() {
  local file dev ino key
  for file in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock \
              /var/lib/apt/lists/lock /var/cache/apt/archives/lock; do
    [ -e "$file" ] || continue
    dev=$(stat -c %d "$file") || continue
    ino=$(stat -c %i "$file") || continue
    key=$(printf '%02x:%02x:%s' $(( (dev >> 8) & 0xfff )) \
                                 $(( (dev & 0xff) | ((dev >> 12) & 0xfff00) )) "$ino")
    if grep -q " $key " /proc/locks 2>/dev/null; then
      return 0
    fi
  done
  return 1
}

# Waits (instead of failing) while an update or another installation runs.
wait_for_package_manager() {
  local last=0 now
  while package_manager_busy; do
    now=$(date +%s)
    if [ $((now - last)) -ge 10 ]; then
      echo "Warte auf die Paketverwaltung (ein anderes Programm installiert gerade) ..."
      last=$now
    fi
    sleep 1
  done
}

# A lock taken between the check and the call is waited for by apt itself.
APT_OPTIONS=(-o DPkg::Lock::Timeout=600)

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
wait_for_package_manager
$SUDO apt-get "${APT_OPTIONS[@]}" update -qq
wait_for_package_manager
$SUDO apt-get "${APT_OPTIONS[@]}" install -y -qq --no-install-recommends "${missing[@]}"
