#!/usr/bin/env bash
# Times the whole process "brellinc associate --all" against "reg import" of the
# file that "brellinc export-reg --all" writes, and "brellinc restore" against
# "reg import" of the file that undoes the association (what "brellinc restore
# --dry-run" prints after it), in a fresh Wine prefix of its own with a demo
# distribution, alternating rounds:
#   scripts/bench-cli.sh [--runs N]        (after scripts/build.sh)
# The figures land in build/bench-cli/result.txt. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=15
[ "${1:-}" = --runs ] && runs=${2:?}
win=build/windows
out=build/bench-cli
prefix=$PWD/$out/prefix
scripts/wine-env.sh down "$prefix" 2>/dev/null || true
rm -rf "$out"; mkdir -p "$out"
scripts/wine-env.sh up "$prefix"

# The distribution: the tools, the stand-in player and an icon library.
dist=$prefix/drive_c/player
mkdir -p "$dist"
cp "$win/app/brellin.exe" "$win/app/brellinc.exe" "$dist/"
cp "$win/tests/tools/fake_mplayer/mplayer.exe" "$dist/"
echo stand-in > "$dist/micons.dll"

run() { scripts/wine-run.sh "$prefix" "$@"; }
# After SHChangeNotify(SHCNE_ASSOCCHANGED) Wine starts winemenubuilder, which
# rebuilds the desktop's file types while the next rounds run; Windows has no
# such thing, so it is switched off here.
run reg.exe add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d '' /f > /dev/null
run 'C:\player\brellinc.exe' export-reg 'C:\player\all.reg' --all
run 'C:\player\brellinc.exe' associate --all --quiet
# The dry run's text as reg import reads it: UTF-16 with a BOM, CRLF lines.
run 'C:\player\brellinc.exe' restore --dry-run | tr -d '\r' > "$out/undo.txt"
{ printf '\xff\xfe'; sed 's/$/\r/' "$out/undo.txt" | iconv -f UTF-8 -t UTF-16LE; } > "$dist/undo.reg"
run 'C:\player\brellinc.exe' restore --quiet
run "$win/bench/cli_bench.exe" "$runs" 'C:\player\brellinc.exe' 'C:\player\all.reg' 'C:\player\undo.reg' \
    | tr -d '\r' | tee "$out/result.txt"
scripts/wine-env.sh down "$prefix"

awk '$1 == "median" { m[$2] = $3 }
     END { printf "brellinc associate --all: %.1f ms, reg import: %.1f ms, ratio %.2fx\n",
                  m["brellinc-associate-all"] / 1000, m["reg-import"] / 1000,
                  m["brellinc-associate-all"] / m["reg-import"];
           printf "brellinc restore: %.1f ms, reg import of the undoing file: %.1f ms, ratio %.2fx\n",
                  m["brellinc-restore"] / 1000, m["reg-import-undo"] / 1000,
                  m["brellinc-restore"] / m["reg-import-undo"];
           printf "brellinc --help: %.1f ms, associate --all --dry-run: %.1f ms\n",
                  m["brellinc-help"] / 1000, m["brellinc-dry-run"] / 1000 }' "$out/result.txt" | tee -a "$out/result.txt"
