#!/usr/bin/env bash
# Sets up the machine, builds both configurations and runs every test, native
# and under Wine, in one ctest run over build/native and build/windows. The Wine
# tests get a fresh prefix (and virtual display) inside build/windows.
set -eu
cd "$(dirname "$0")/.."
bash scripts/install-prereqs.sh
bash scripts/build.sh

prefix=build/windows/wineprefix
scripts/wine-env.sh down "$prefix" 2>/dev/null || true
rm -rf "$prefix" "$prefix.state"
scripts/wine-env.sh up "$prefix"

printf 'subdirs("native" "windows")\n' > build/CTestTestfile.cmake
rc=0
(cd build && ctest --output-on-failure -j2 "$@") || rc=$?
scripts/wine-env.sh down "$prefix"
exit $rc
