#!/usr/bin/env bash
# Sets everything up, then builds and runs the whole test suite twice: a normal build and
# one with AddressSanitizer and UndefinedBehaviorSanitizer; then, when clang is there, runs each
# fuzz target for a few seconds as a smoke test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/packages.sh"
kifuban_install_packages run test
jobs=$(nproc)

# Tests and benchmarks on, also in a build folder that tools/run.sh made without them.
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIFUBAN_TESTS=ON \
    -DKIFUBAN_BENCH=ON >/dev/null
cmake --build "$top/build" -j"$jobs"
ctest --test-dir "$top/build" --output-on-failure -j"$jobs"

cmake -S "$top" -B "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DKIFUBAN_SANITIZE=ON \
    -DKIFUBAN_TESTS=ON -DKIFUBAN_BENCH=OFF >/dev/null
cmake --build "$top/build-sanitize" -j"$jobs"
# The 50 hard kills run once, in the normal build: a kill tests the files on the disk, which
# the sanitizers do not watch, and the run costs minutes on two cores (half a minute on 12).
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$top/build-sanitize" --output-on-failure -j"$jobs" -E '^script\.hard_kills$'

if command -v clang++ >/dev/null 2>&1; then
    bash "$top/tools/fuzz.sh" 5
fi
