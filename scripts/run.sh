#!/bin/sh
# Builds the game and starts it on the demo data in build/game/.
# Extra arguments go to the game (for example --headless --script FILE).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
build="${KELVANE_BUILD_DIR:-$root/build}"
exec "$build/game/tessary" "$@"
