#!/bin/bash
# Installs the build into a staging prefix as a package would, makes it read-only and plays the
# installed game headless: its settings and save must land in the XDG folders, nothing in the
# installed game folder, and the files an input script names relative to the folder the game was
# started from. Usage: install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/usr" >/dev/null
for file in games/tessary bin/kelvane-arc share/kelvane/lvl/1/Intro.kta share/kelvane/game.ini \
    share/applications/io.kelvane.tessary.desktop share/metainfo/io.kelvane.tessary.metainfo.xml \
    share/icons/hicolor/256x256/apps/io.kelvane.tessary.png share/icons/hicolor/scalable/apps/io.kelvane.tessary.svg \
    share/man/man6/tessary.6.gz share/man/man1/kelvane-arc.1.gz share/doc/kelvane/copyright \
    share/doc/kelvane-data/changelog.gz; do
  [ -e "$work/usr/$file" ] || { echo "not installed: $file"; exit 1; }
done
chmod -R a-w "$work/usr"

mkdir "$work/started-here"
printf 'frames 3\nshot here.png\nclose\n' > "$work/script"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
(cd "$work/started-here" && "$work/usr/games/tessary" --headless --script "$work/script")
[ -f "$work/started-here/here.png" ] || { echo "the screenshot is not in the folder the game was started from"; exit 1; }

[ -f "$work/config/kelvane/the-dark-lighthouse/config.ini" ] || { echo "no config.ini in XDG_CONFIG_HOME"; exit 1; }
[ -f "$work/data/kelvane/the-dark-lighthouse/sav/savefile.csf" ] || { echo "no save in XDG_DATA_HOME"; exit 1; }
if [ -e "$work/usr/share/kelvane/config.ini" ] || [ -e "$work/usr/share/kelvane/sav" ]; then
  echo "the installed game folder was written to"; exit 1
fi

# The next start resumes from that save.
printf 'state %s\n' "$work/state" > "$work/script"
"$work/usr/games/tessary" --headless --script "$work/script"
grep -q '^Level=1$' "$work/state" || { echo "the save was not found again"; exit 1; }
echo "installed game keeps its files in the XDG folders"
