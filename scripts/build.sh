#!/usr/bin/env bash
# Configures and builds every configuration: build/native (the portable core and
# its tests on this machine), build/native-sanitize (the same under
# AddressSanitizer and UndefinedBehaviorSanitizer), build/windows (everything,
# 64-bit, with mingw-w64) and build/windows32 (everything again, 32-bit).
# With CI=true every warning of ours is an error.
#   scripts/build.sh --demo   only what scripts/run.sh shows: in build/windows,
#                             the 64-bit program, its language libraries, the
#                             stand-in player and the icons (target demo_files)
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
mkdir -p build

target=()
[ "${1:-}" != --demo ] || target=(--target demo_files)

# build_tree <dir> [cmake options...]
build_tree() {
  local dir=$1; shift
  local log=build/$(basename "$dir").log
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > "$log" 2>&1 || { cat "$log"; exit 1; }
  cmake --build "$dir" -j"$jobs" "${target[@]}" >> "$log" 2>&1 || { tail -n 60 "$log"; exit 1; }
  rm -f "$log"
}
werror=-DBRELLIN_WERROR=OFF
[ "${CI:-}" != true ] || werror=-DBRELLIN_WERROR=ON
if [ ${#target[@]} -gt 0 ]; then
  build_tree build/windows $werror -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
  echo "built the demo's files in build/windows"
  exit 0
fi
build_tree build/native $werror
build_tree build/native-sanitize $werror -DBRELLIN_SANITIZE=ON
build_tree build/windows $werror -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
build_tree build/windows32 $werror -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
echo "built: build/native, build/native-sanitize, build/windows, build/windows32"
