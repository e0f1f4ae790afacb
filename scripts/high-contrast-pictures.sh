#!/usr/bin/env bash
# Pictures of the page in a high-contrast scheme in its three languages, for
# the README: docs/pictures/brellin-<language>-highcontrast.png.
#   scripts/high-contrast-pictures.sh [--build-dir DIR] [--out DIR]
# Runs the high-contrast page test in the build's prefix, which keeps them.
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
tests=$(realpath "$build_dir/tests/page")
rm -rf "$tests/high-contrast-pictures"
(cd "$tests" && BRELLIN_HIGH_CONTRAST_SHOTS=high-contrast-pictures \
   "$OLDPWD/scripts/wine-run.sh" "$(realpath "$OLDPWD/$build_dir")/wineprefix" ./page_win_tests.exe \
   --gtest_filter='PageHighContrast.*' >/dev/null)
mkdir -p "$out"
for lang in en zh tc; do
  convert "$tests/high-contrast-pictures/brellin-$lang-highcontrast.bmp" -strip "$out/brellin-$lang-highcontrast.png"
done
ls -l "$out"/*-highcontrast.png
