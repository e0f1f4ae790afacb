#!/usr/bin/env bash
# wine-run.sh <prefix> <program.exe> [args...]
# Runs a Windows program under Wine in <prefix>, which is created (with its own
# virtual display) on first use. This is the build's cross-compiling emulator.
set -eu
prefix=$(realpath -m "$1"); shift
here=$(cd "$(dirname "$0")" && pwd)
"$here/wine-env.sh" up "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=$("$here/wine-env.sh" display "$prefix")
exec wine "$@"
