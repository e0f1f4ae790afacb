#!/usr/bin/env bash
# Installs from Debian's packages whatever the build and the tests need and is
# not there yet, plus any packages named as arguments (scripts/bench.sh adds its
# own). Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  cmake g++ make libbenchmark-dev
  googletest libgtest-dev libgmock-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine64 fonts-wine
  xvfb xauth x11-utils
  imagemagick
  fonts-wqy-microhei
  nsis python3
  wixl msitools
  "$@"
)
# The 32-bit build's tests need Wine's 32-bit half, from the i386 architecture.
# Only where 32-bit programs can run: with it installed, the "wine" command
# starts every program through its 32-bit loader, and on a kernel without
# IA-32 emulation that loader cannot start at all, 64-bit programs included.
here=$(cd "$(dirname "$0")" && pwd)
if bash "$here/runs-32bit.sh"; then
  packages+=(wine32:i386)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  # wine32 (for the 32-bit build's tests) comes from the i386 architecture.
  if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo_cmd dpkg --add-architecture i386
  fi
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
