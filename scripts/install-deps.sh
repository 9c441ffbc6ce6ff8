#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need.
# Idempotent: does nothing but a quick check when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-serialport-dev libxkbcommon-dev
  qt6-translations-l10n
  libgl-dev
  libsqlite3-dev pxlib-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-plugins-base-apps gstreamer1.0-tools gstreamer1.0-alsa
  gstreamer1.0-x
  libjpeg62-turbo-dev libturbojpeg0-dev
  fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils imagemagick matchbox-window-manager xdotool
  socat espeak-ng sox poppler-utils
  pipewire wireplumber gstreamer1.0-pipewire libpipewire-0.3-dev dbus
  clang-format
  desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
