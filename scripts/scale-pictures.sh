#!/usr/bin/env bash
# Pictures of the tool at three display scales in its three languages, for the
# README: docs/pictures/brellin-<language>-<dpi>.png (96, 144 and 192 DPI).
#   scripts/scale-pictures.sh [--build-dir DIR] [--out DIR]
# Runs scripts/run.sh for each, in the demo prefix, without building anew.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build/windows out=docs/pictures
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) build_dir=${2:?}; shift ;;
    --out) out=${2:?}; shift ;;
    *) sed -n '4p' "$0" | sed 's/^# *//' >&2; exit 2 ;;
  esac
  shift
done
for dpi in 96 144 192; do
  for lang in en zh tc; do
    bash scripts/run.sh "$lang" --dpi "$dpi" --no-build --build-dir "$build_dir" --shots "$out" \
        --prefix build/scale-prefix
  done
done
ls -l "$out"
