#!/bin/sh
# Takes the screenshots the AppStream metadata shows (packaging/screenshots/): the demo game
# played headless by input scripts, and the editor on a virtual X display with the demo's text
# adventure open. Run after a build; needs xvfb-run, xwd (x11-apps), xwininfo (x11-utils) and
# netpbm. Usage: scripts/take-screenshots.sh [BUILD_DIR]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${KELVANE_BUILD_DIR:-$root/build}}"
out="$root/packaging/screenshots"
for tool in xvfb-run xwd xwininfo xwdtopnm pnmtopng; do
  command -v "$tool" >/dev/null || { echo "take-screenshots: $tool is missing" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cp -r "$root/data" "$work/game"

play() { # play NAME: runs the game on $work/NAME.script with its own player's folder
  "$build/game/tessary" --headless --seed 7 --game-dir "$work/game" --user-dir "$work/$1" \
    --script "$work/$1.script" >"$work/$1.log" 2>&1 || { cat "$work/$1.log" >&2; exit 1; }
}

# Level 1: the opening of the typed adventure.
{
  echo "wait 12"
  for line in Morgan look "read logbook"; do printf 'type %s\npress Return\nwait 14\n' "$line"; done
  echo "shot $out/tessary-text-adventure.png"
} >"$work/level1.script"
play level1

# Level 2, started directly (development mode): Maren on the quay, then the quiz.
mkdir -p "$work/level2"
printf 'frames 1\n' >"$work/level2.script"
play level2
printf '\n[devmode]\nenabled=1\nlevel=2\n' >>"$work/level2/config.ini"
{
  sed -n '/^frames 30$/,/^shot /p' "$root/tools/make-demo-levels/WALKTHROUGH.txt" | sed '$d'
  echo "shot $out/tessary-harbour.png"
  printf 'press Space\nwait 4\npress Space\nwait 2\npress Space\nwait 3\npress Space\nwait 1\npress 1\nwait 4\npress Space\nwait 1\n'
  printf 'down Ctrl\npress Q\nup Ctrl\nframes 10\nshot %s\n' "$out/tessary-quiz.png"
} >"$work/level2.script"
play level2

# The editor, on a virtual display of its own.
cat >"$work/editor.sh" <<SCRIPT
set -eu
"$build/src/editor/quillery" -geometry 1100x720+0+0 "$root/data/lvl/1/Intro.kta" >"$work/editor.log" 2>&1 &
editor=\$!
for i in \$(seq 50); do
  window="\$(xwininfo -root -tree | grep 'Intro.kta' | awk '{print \$1}' | head -n 1)"
  [ -n "\$window" ] && break
  sleep 0.2
done
sleep 2
xwd -silent -id "\$window" | xwdtopnm 2>/dev/null | pnmtopng >"$out/quillery-text-adventure.png"
kill \$editor
SCRIPT
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" xvfb-run -a -s "-screen 0 1280x800x24" sh "$work/editor.sh"
ls -1 "$out"
