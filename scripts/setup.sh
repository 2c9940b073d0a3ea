#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; only missing ones.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite qttranslations5-l10n
  libicu-dev libminizip-dev libxlsxwriter-dev zlib1g-dev libsqlite3-dev
  fonts-noto-cjk xdg-utils
  python3 python3-openpyxl python3-xlwt python3-xlsxwriter libxml2-utils shared-mime-info
  libx11-dev libxtst-dev
  xvfb xauth x11-apps openbox imagemagick
)
# The fuzz build needs clang and its runtime with libFuzzer.
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
