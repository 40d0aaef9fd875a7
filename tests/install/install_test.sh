#!/bin/bash
# Installs the build into a staging prefix as a package would, makes it read-only and plays the
# installed game headless: its settings and save must land in the XDG folders, nothing in the
# installed game folder. Usage: install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/usr" >/dev/null
for file in bin/tessary bin/kelvane-arc share/kelvane/lvl/1/Intro.kta share/kelvane/game.ini \
    share/applications/io.kelvane.Tessary.desktop share/metainfo/io.kelvane.Tessary.metainfo.xml \
    share/icons/hicolor/256x256/apps/io.kelvane.Tessary.png; do
  [ -e "$work/usr/$file" ] || { echo "not installed: $file"; exit 1; }
done
chmod -R a-w "$work/usr"

printf 'frames 3\nclose\n' > "$work/script"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
"$work/usr/bin/tessary" --headless --script "$work/script"

[ -f "$work/config/kelvane/the-dark-lighthouse/config.ini" ] || { echo "no config.ini in XDG_CONFIG_HOME"; exit 1; }
[ -f "$work/data/kelvane/the-dark-lighthouse/sav/savefile.csf" ] || { echo "no save in XDG_DATA_HOME"; exit 1; }
if [ -e "$work/usr/share/kelvane/config.ini" ] || [ -e "$work/usr/share/kelvane/sav" ]; then
  echo "the installed game folder was written to"; exit 1
fi

# The next start resumes from that save.
printf 'state %s\n' "$work/state" > "$work/script"
"$work/usr/bin/tessary" --headless --script "$work/script"
grep -q '^Level=1$' "$work/state" || { echo "the save was not found again"; exit 1; }
echo "installed game keeps its files in the XDG folders"
