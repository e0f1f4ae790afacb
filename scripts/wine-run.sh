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
# The program's output goes through a file: what it starts may outlive it (Wine
# starts the desktop's explorer.exe for the first window, which stays about 20 s
# after the last one closes) and holds its output, and a runner reading a pipe
# to its end (ctest) would wait for that too.
out=$(mktemp "$prefix.state/output.XXXXXX")
rc=0
wine "$@" > "$out" 2>&1 || rc=$?
cat "$out"
rm -f "$out"
exit $rc
