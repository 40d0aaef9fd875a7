#!/bin/sh
# Installs every Debian package the project needs to build, test and run.
# Safe to run again: packages that are already there are left alone.
set -eu

PACKAGES="
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libvorbis-dev libfontconfig-dev
  libzip-dev libpugixml-dev libx11-dev qt6-base-dev libespeak-ng-dev espeak-ng-data
  fonts-liberation2 fonts-crosextra-carlito fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth zip unzip clang clang-format ccache
  dpkg-dev lintian desktop-file-utils appstream man-db
"

missing=""
for package in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done

if [ -z "$missing" ]; then
  exit 0
fi

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
else
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
