#!/usr/bin/env bash
# Fuzzes the settings reader ("pz.ini") with libFuzzer for a bounded time.
#   bash scripts/fuzz.sh [seconds]        default 60; build tree: build/fuzz
#   BRELLIN_FUZZ_DIR=<dir> bash scripts/fuzz.sh 600
# Builds tests/config's settings_fuzz with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in a build tree of its own, replays the full-size
# settings samples (a 10 MB line, 100,000 duplicate keys, ...), then fuzzes
# from them and prints the executions, the coverage and the peak memory.
# Every input is checked against the reader's invariants; a broken one, a
# crash, a hang (-timeout) or too much memory (-rss_limit_mb) fails the run and
# leaves the input under <dir>/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=${BRELLIN_FUZZ_DIR:-build/fuzz}
rss_limit_mb=1024
timeout_s=10
max_len=8192

# clang and libFuzzer's runtime come from Debian's packages; the ordinary
# build does not need them, so they are installed here, and only when missing.
bash scripts/install-prereqs.sh clang-14 libclang-rt-14-dev

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B "$dir" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELLIN_FUZZ=ON -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$dir" --target settings_fuzz settings_corpus_writer -j2 >/dev/null
fuzz=$dir/tests/config/settings_fuzz

mkdir -p "$dir/corpus" "$dir/artifacts"
rm -rf "$dir/samples" "$dir/seeds"
"$dir/tests/config/settings_corpus_writer" "$dir/samples"
# The fuzzer's seeds are the samples cut to the input size it works with.
mkdir -p "$dir/seeds"
for f in "$dir"/samples/*; do head -c $max_len "$f" > "$dir/seeds/$(basename "$f")"; done
# Tokens of the format, for the mutator.
printf '%s\n' '"="' '"#"' '" "' '"\x0d\x0a"' '"\x0a"' '"["' '"]"' '"assos_video"' '"assos_rightmenu"' \
  '"yes"' '"no"' '"\xef\xbb\xbf"' '"\x00"' > "$dir/settings.dict"

# A small quarantine, so that the memory figures show the reader, not ASan.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
common=(-rss_limit_mb=$rss_limit_mb -timeout=$timeout_s -artifact_prefix="$dir/artifacts/" -print_final_stats=1)

echo "== replaying $(ls "$dir/samples" | wc -l) full-size samples"
replay_log=$dir/replay.log
"$fuzz" "${common[@]}" "$dir"/samples/* >"$replay_log" 2>&1 || { cat "$replay_log"; exit 1; }
grep -c '^Executed ' "$replay_log" | sed 's/^/executed files: /'
grep -E 'peak_rss_mb' "$replay_log" | sed 's/^stat::/replay /' || true

echo "== fuzzing for $seconds s (inputs up to $max_len bytes, $rss_limit_mb MB, $timeout_s s each)"
fuzz_log=$dir/fuzz.log
rc=0
"$fuzz" "${common[@]}" -max_total_time="$seconds" -max_len=$max_len -dict="$dir/settings.dict" \
  "$dir/corpus" "$dir/seeds" >"$fuzz_log" 2>&1 || rc=$?
if [ $rc -ne 0 ]; then
  tail -n 40 "$fuzz_log"
  echo "fuzzing FAILED (exit $rc); inputs in $dir/artifacts" >&2
  exit $rc
fi
last=$(grep -E '^#[0-9]+' "$fuzz_log" | tail -n 1)
echo "last status: $last"
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$fuzz_log"
echo "corpus kept in $dir/corpus: $(ls "$dir/corpus" | wc -l) inputs"
