#!/usr/bin/env bash
# Draws the program's three icons with ImageMagick and writes them, each with
# 48, 32 and 16 pixel images, to res/icons/:
#   brellin.ico  the application (a film strip with a play sign)
#   flash.ico    the Flash player (a lightning bolt)
#   media.ico    the DirectShow player (a note on a disc)
# The .ico files are committed; run this again only to change the pictures.
set -euo pipefail
out=$(cd "$(dirname "$0")/.." && pwd)/res/icons
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Drawn at 256 pixels; ImageMagick scales each size down from it.
to_ico() { convert "$1" -define icon:auto-resize=48,32,16 "$2"; }

convert -size 256x256 xc:none \
  -fill '#2b2b2b' -draw 'roundrectangle 8,28 247,227 24,24' \
  -fill '#f2f2f2' \
  -draw 'rectangle 28,40 52,60'   -draw 'rectangle 76,40 100,60'  -draw 'rectangle 124,40 148,60' \
  -draw 'rectangle 172,40 196,60' -draw 'rectangle 208,40 228,60' \
  -draw 'rectangle 28,196 52,216' -draw 'rectangle 76,196 100,216' -draw 'rectangle 124,196 148,216' \
  -draw 'rectangle 172,196 196,216' -draw 'rectangle 208,196 228,216' \
  -fill '#3d7edb' -draw 'rectangle 20,72 235,184' \
  -fill '#ffb400' -draw 'polygon 96,88 96,168 172,128' \
  "$work/brellin.png"
to_ico "$work/brellin.png" "$out/brellin.ico"

convert -size 256x256 xc:none \
  -fill '#c8102e' -draw 'roundrectangle 12,12 243,243 40,40' \
  -fill '#ffffff' -draw 'polygon 150,28 62,140 118,140 96,228 194,108 136,108 168,28' \
  "$work/flash.png"
to_ico "$work/flash.png" "$out/flash.ico"

convert -size 256x256 xc:none \
  -fill '#16806f' -draw 'circle 128,128 128,6' \
  -fill '#ffffff' \
  -draw 'rectangle 104,56 120,170' -draw 'rectangle 176,44 192,154' \
  -draw 'polygon 104,56 192,36 192,60 104,80' \
  -draw 'ellipse 94,172 28,21 0,360' -draw 'ellipse 166,156 28,21 0,360' \
  "$work/media.png"
to_ico "$work/media.png" "$out/media.ico"

ls -l "$out"
