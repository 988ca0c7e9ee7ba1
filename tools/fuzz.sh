#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) into build-fuzz/ and runs each
# for SECONDS, all four at once (one core each), starting from the seed corpus in
# tests/fuzz/corpus/. New inputs go to build-fuzz/fuzz-corpus/, findings (crash-*, leak-*,
# timeout-*, oom-*) to build-fuzz/fuzz-findings/TARGET/ (emptied at the start of each run).
# Prints one line of figures per target and exits 1 when any target found something.
# Usage: tools/fuzz.sh SECONDS [TARGET...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: tools/fuzz.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_key_script fuzz_user_index fuzz_game_file fuzz_sgf_round_trip)
build=${KIFUBAN_FUZZ_BUILD:-$top/build-fuzz}

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DKIFUBAN_FUZZ=ON -DKIFUBAN_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target kifuban-fuzzers -j4 >/dev/null

# Large enough for the inputs that once cost time or memory out of all proportion.
max_len() {
    case $1 in
        fuzz_key_script) echo 65536 ;;
        fuzz_user_index) echo 4096 ;;
        *) echo 1048576 ;;
    esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A long run carries on past a finding (each job in a child process), so that one fault does
# not hide the next; a smoke run stops at the first.
keep_going=()
[ "$seconds" -lt 60 ] || keep_going=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
pids=()
for t in "${targets[@]}"; do
    corpus=$build/fuzz-corpus/$t
    findings=$build/fuzz-findings/$t
    rm -rf "$findings"  # a run's findings are its own; keep them as fixtures in tests/
    mkdir -p "$corpus" "$findings"
    (cd "$findings" && "$build/fuzz/$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" \
        -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/" \
        "${keep_going[@]}" \
        "$corpus" "$top/tests/fuzz/corpus/$t" >"$build/fuzz-findings/$t.log" 2>&1) &
    pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    wait "${pids[$i]}" || status=1
    log=$build/fuzz-findings/$t.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    # In fork mode the last progress line counts the executions: "#N: cov: ...".
    [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
    found=$(find "$build/fuzz-findings/$t" -type f | wc -l)
    echo "$t: ${runs:-?} executions, ${cov:-no coverage line}, $found findings"
    if [ "$found" -gt 0 ]; then
        status=1
        find "$build/fuzz-findings/$t" -type f | sed 's/^/  /'
        grep -m5 -E 'ERROR|round trip|runtime error' "$log" | sed 's/^/  /' || true
    fi
done
exit $status
