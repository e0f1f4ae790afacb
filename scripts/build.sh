#!/usr/bin/env bash
# Configures and builds every configuration: build/native (the portable core and
# its tests on this machine), build/windows (everything, 64-bit, with mingw-w64)
# and build/windows32 (everything again, 32-bit).
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
mkdir -p build

# build_tree <dir> [cmake options...]
build_tree() {
  local dir=$1; shift
  local log=build/$(basename "$dir").log
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > "$log" 2>&1 || { cat "$log"; exit 1; }
  cmake --build "$dir" -j"$jobs" >> "$log" 2>&1 || { tail -n 60 "$log"; exit 1; }
  rm -f "$log"
}
build_tree build/native
build_tree build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
build_tree build/windows32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
echo "built: build/native, build/windows, build/windows32"
