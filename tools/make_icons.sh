#!/usr/bin/env bash
# Renders the program icon data/desktop/tamo.svg into the PNG sizes the desktop's icon theme
# looks for (data/desktop/icons/tamo-N.png). Run it after changing the SVG and commit the
# result; the build installs the committed files. Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
src=$top/data/desktop/tamo.svg
out=$top/data/desktop/icons
mkdir -p "$out"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --output "$out/tamo-$size.png" "$src"
done
