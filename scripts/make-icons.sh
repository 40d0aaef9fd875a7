#!/bin/sh
# Draws every shipped icon from its one SVG source in packaging/icons/scalable/: the hicolor
# PNG sizes beside it and the demo game's window icon (data/gfx/icon.png). Run it after editing
# an SVG and commit what it wrote. Needs rsvg-convert (librsvg2-bin).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
icons="$root/packaging/icons"
command -v rsvg-convert >/dev/null || { echo "make-icons: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }

for source in "$icons"/scalable/*/*.svg; do
  context="$(basename "$(dirname "$source")")"
  name="$(basename "$source" .svg)"
  for size in 16 24 32 48 64 128 256; do
    mkdir -p "$icons/${size}x${size}/$context"
    rsvg-convert --width "$size" --height "$size" "$source" --output "$icons/${size}x${size}/$context/$name.png"
  done
done
rsvg-convert --width 128 --height 128 "$icons/scalable/apps/io.kelvane.tessary.svg" --output "$root/data/gfx/icon.png"
echo "make-icons: wrote the PNG icons under $icons and data/gfx/icon.png"
