#!/usr/bin/env bash
# Sets up the machine, builds, runs every benchmark and prints the figures:
#   scripts/bench.sh [--runs N]
# Native (Google Benchmark): loading settings files, the Associate walk over the
# built-in rows and over thousands of user rows, the whole session's registry
# calls and time per row at 52, 1,000 and 5,000 rows, with peak memory per
# family and instructions per row (callgrind). Under Wine, in a prefix of its
# own: the page's paints per batch, the Associate walk against a replay of the
# original design's registry calls for the same rows (and of its own), its
# calls and time per row with 1,000 user formats, and start-up against an
# empty dialog. Everything lands in build/bench;
# the summary also goes to build/bench/summary.md. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=10
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=${2:?}; shift ;;
    *) sed -n '2,3p' "$0" | sed 's/^# *//' >&2; exit 2 ;;
  esac
  shift
done

bash scripts/install-prereqs.sh python3 valgrind
bash scripts/build.sh
out=build/bench
rm -rf "$out"; mkdir -p "$out"

# glibc returns freed memory to the kernel between iterations otherwise, and
# every iteration then measures page faults rather than the code. (Native
# programs only: Wine does not start with these.)
native_env=(env MALLOC_MMAP_THRESHOLD_=268435456 MALLOC_TRIM_THRESHOLD_=268435456 MALLOC_TOP_PAD_=67108864)

native=build/native/bench
echo "== native benchmarks"
# A family per process: peak memory only grows within one.
for family in config_bench:LoadSettingsFile config_bench:LookUpEveryKey assoc_bench:AssociateAndUndoAll \
              assoc_bench:AssociateAndUndoAllPerUser assoc_bench:AssociateAllAgain assoc_bench:AssociateAndUndoUserRows \
              assoc_bench:SessionWalkPerRow; do
  program=${family%%:*} name=${family##*:}
  "${native_env[@]}" "$native/$program" --benchmark_filter="^$name(/|\$)" --benchmark_repetitions=5 \
      --benchmark_report_aggregates_only=true --benchmark_out="$out/native-$name.json" \
      --benchmark_out_format=json > /dev/null
done

echo "== instructions per user row (callgrind)"
for rows in 100 10000; do
  valgrind --tool=callgrind --callgrind-out-file="$out/callgrind-$rows.out" \
      --toggle-collect='brellin::AssociateRows*' "$native/assoc_bench" \
      --benchmark_filter="^AssociateAndUndoUserRows/$rows\$" --benchmark_min_time=0.000001 \
      --benchmark_out="$out/callgrind-$rows.json" --benchmark_out_format=json > /dev/null 2> "$out/callgrind-$rows.log"
done

echo "== under Wine"
prefix=$root/build/bench-prefix
scripts/wine-env.sh down "$prefix" 2>/dev/null || true
rm -rf "$prefix" "$prefix.state"
winbench=build/windows/bench
wine_out=$(printf 'Z:%s' "$root/$out" | tr / '\\')
# Rounds of the tool's walk and of the replay in turn, so that both meet the
# same machine.
for round in 1 2 3; do
  scripts/wine-run.sh "$prefix" "$winbench/page_bench.exe" "$runs" "$wine_out\\walk-trace.txt" \
      > "$out/page-$round.txt"
  scripts/wine-run.sh "$prefix" "$winbench/bench_baseline.exe" replay "$wine_out\\walk-trace.txt" "$runs" \
      > "$out/replay-$round.txt"
done
# The walk's calls and time per row with 1,000 user formats (no baseline).
scripts/wine-run.sh "$prefix" "$winbench/page_bench.exe" "$runs" "$wine_out\\walk-trace-1000.txt" 1000 \
    > "$out/page1000.txt"
app=$(printf 'Z:%s' "$root/build/windows/app" | tr / '\\')
baseline=$(printf 'Z:%s' "$root/$winbench/bench_baseline.exe" | tr / '\\')
scripts/wine-run.sh "$prefix" "$winbench/startup_bench.exe" "$runs" "$app" "$baseline" "$wine_out\\startup" \
    > "$out/startup.txt"
scripts/wine-env.sh down "$prefix"

python3 scripts/bench_summary.py "$out" | tee "$out/summary.md"
