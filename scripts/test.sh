#!/usr/bin/env bash
# Sets up the machine, builds every configuration and runs every test, native
# (also under the sanitizers) and under Wine, in one ctest run over build/native,
# build/native-sanitize, build/windows and build/windows32. The Wine tests of each Windows build get a fresh prefix (and
# virtual display) inside their build tree: a 64-bit one for build/windows, a
# 32-bit one (WINEARCH=win32) for build/windows32; the tests at 144 DPI make
# a second prefix beside it (wineprefix-144).
set -eu
cd "$(dirname "$0")/.."
bash scripts/install-prereqs.sh
bash scripts/build.sh

down_prefixes() {  # <build tree>
  local prefix
  for prefix in "$1/wineprefix" "$1/wineprefix-144"; do
    [ ! -d "$prefix.state" ] || scripts/wine-env.sh down "$prefix" 2>/dev/null || true
  done
}
fresh_prefix() {  # <build tree> [WINEARCH]
  down_prefixes "$1"
  rm -rf "$1"/wineprefix "$1"/wineprefix.state "$1"/wineprefix-144 "$1"/wineprefix-144.state
  env ${2:+WINEARCH=$2} scripts/wine-env.sh up "$1/wineprefix"
}

trees=(native native-sanitize windows)
fresh_prefix build/windows
# Machines of this kind differ: some run 32-bit programs and some cannot
# (IA-32 emulation off in the kernel). Both must pass; the tests that need
# 32-bit programs read BRELLIN_RUNS_32BIT and skip, saying so, where it is no.
if bash scripts/runs-32bit.sh; then
  export BRELLIN_RUNS_32BIT=yes
  fresh_prefix build/windows32 win32
  trees+=(windows32)
  run32=all
else
  # No Wine can run 32-bit code on such a kernel; what needs no Wine still runs.
  export BRELLIN_RUNS_32BIT=no
  echo "test.sh: this machine cannot run 32-bit programs (IA-32 emulation is off in its kernel):"
  echo "test.sh: of build/windows32 only the tests without Wine run"
  run32=nowine
fi

printf 'subdirs(%s)\n' "$(printf '"%s" ' "${trees[@]}")" > build/CTestTestfile.cmake
rc=0
(cd build && ctest --output-on-failure -j2 "$@") || rc=$?
if [ $run32 = nowine ]; then
  (cd build/windows32 && ctest --output-on-failure -L nowine "$@") || rc=$?
fi
down_prefixes build/windows
[ $run32 = nowine ] || down_prefixes build/windows32
exit $rc
