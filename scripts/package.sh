#!/bin/sh
# Builds the three Debian packages into build-package/: kelvane (the game program),
# kelvane-data (the demo game, for every architecture) and quillery (the editor and kelvane-arc,
# with Qt). Only what is installed is built, with the distribution's hardening flags
# (dpkg-buildflags); the library dependencies are read off the programs by dpkg-shlibdeps.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${KELVANE_PACKAGE_BUILD_DIR:-$root/build-package}"

export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS

# The flags carry the optimisation level, so no build type adds its own.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DKELVANE_BUILD_TESTS=OFF \
  -DKELVANE_BUILD_BENCH=OFF -DKELVANE_WERROR=OFF
targets="tessary kelvane-arc kelvane_docs"
if grep -q '^KELVANE_BUILD_EDITOR:BOOL=ON' "$build/CMakeCache.txt"; then
  targets="$targets quillery"
fi
# shellcheck disable=SC2086
cmake --build "$build" --parallel "$(nproc)" --target $targets
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)
ls -1 "$build"/*.deb
