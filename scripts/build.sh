#!/bin/sh
# Installs what is missing, then configures and builds everything into build/.
# Usage: scripts/build.sh [extra cmake arguments]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${KELVANE_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DKELVANE_WERROR=ON "$@"
cmake --build "$build" --parallel "$(nproc)"
