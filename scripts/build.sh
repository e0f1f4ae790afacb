#!/usr/bin/env bash
# Configures and builds both configurations: build/native (the portable core and
# its tests on this machine) and build/windows (everything, with mingw-w64).
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo > build-native.log 2>&1 || { cat build-native.log; exit 1; }
cmake --build build/native -j"$jobs" >> build-native.log 2>&1 || { tail -n 60 build-native.log; exit 1; }
cmake -S . -B build/windows -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake > build-windows.log 2>&1 || { cat build-windows.log; exit 1; }
cmake --build build/windows -j"$jobs" >> build-windows.log 2>&1 || { tail -n 60 build-windows.log; exit 1; }
rm -f build-native.log build-windows.log
echo "built: build/native, build/windows"
