#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) into build-fuzz/ (or
# $KIFUBAN_FUZZ_BUILD) and runs each for SECONDS, all at once (one core each), starting from
# the seed corpus in tests/fuzz/corpus/TARGET/, with tests/fuzz/TARGET.dict where there is one.
# New inputs go to build-fuzz/fuzz-corpus/, findings (crash-*, leak-*, timeout-*, oom-*) to
# build-fuzz/fuzz-findings/TARGET/ (emptied at the start of each run).
# Prints one line of figures per target and exits 1 when any target found something.
# Usage: tools/fuzz.sh SECONDS [TARGET...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: tools/fuzz.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_key_script fuzz_user_index fuzz_replay fuzz_game_file fuzz_sgf_round_trip)
build=${KIFUBAN_FUZZ_BUILD:-$top/build-fuzz}

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DKIFUBAN_FUZZ=ON -DKIFUBAN_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target kifuban-fuzzers -j4 >/dev/null

# Large enough for the inputs that once cost time or memory out of all proportion.
max_len() {
    case $1 in
        fuzz_key_script) echo 65536 ;;
        fuzz_user_index) echo 4096 ;;
        fuzz_replay) echo 65536 ;;
        *) echo 1048576 ;;
    esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# One target for the whole time: after a finding it starts again from the grown corpus, so that
# one fault does not hide the next. Each start appends to TARGET.log.
fuzz_one() {
    local t=$1 corpus=$build/fuzz-corpus/$1 findings=$build/fuzz-findings/$1
    local log=$build/fuzz-findings/$1.log end=$((SECONDS + seconds)) left
    rm -rf "$findings" "$log"  # a run's findings are its own; keep them as fixtures in tests/
    mkdir -p "$corpus" "$findings"
    local dict=()
    [ ! -f "$top/tests/fuzz/$t.dict" ] || dict=(-dict="$top/tests/fuzz/$t.dict")
    while left=$((end - SECONDS)); [ "$left" -gt 0 ]; do
        (cd "$findings" && "$build/fuzz/$t" -max_total_time="$left" -max_len="$(max_len "$t")" \
            -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/" \
            "${dict[@]}" "$corpus" "$top/tests/fuzz/corpus/$t") >>"$log" 2>&1 || true
    done
}

pids=()
for t in "${targets[@]}"; do
    fuzz_one "$t" &
    pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    wait "${pids[$i]}"
    log=$build/fuzz-findings/$t.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | awk '{n += $1} END {print n + 0}')
    cov=$(grep -ao 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
    found=$(find "$build/fuzz-findings/$t" -type f | wc -l)
    echo "$t: $runs executions, ${cov:-no coverage line}, $found findings"
    if [ "$found" -gt 0 ]; then
        status=1
        find "$build/fuzz-findings/$t" -type f | sed 's/^/  /'
        grep -a -E "^$t: |ERROR: |runtime error" "$log" | sort | uniq -c | head -20 | sed 's/^/  /' || true
    fi
done
exit $status
