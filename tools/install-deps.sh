#!/usr/bin/env bash
# Installs the Debian 12 packages the station needs to build, run and be tested.
# Only what is missing is installed, so a prepared machine starts at once.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-psql qt6-charts-dev qt6-multimedia-dev libqt6opengl6-dev libgl-dev libxkbcommon-dev
  libcrypto++-dev libsndfile1-dev libzint-dev libgif-dev libxlsxwriter-dev libquazip1-qt6-dev
  postgresql-15 postgresql-client-15 postgresql-15-cron libpq-dev
  fonts-noto-core qt6-translations-l10n
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(poppler-utils zbar-tools xvfb xauth)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing; install them as root: ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
