#!/bin/sh
# Builds the Debian package kelvane_<version>_amd64.deb into build/ (the release build the test
# command makes), its dependencies read off the programs by dpkg-shlibdeps.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
build="${KELVANE_BUILD_DIR:-$root/build}"
cd "$build"
cpack -G DEB
ls -1 "$build"/kelvane_*_amd64.deb
