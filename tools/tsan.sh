#!/usr/bin/env bash
# Builds the test program with ThreadSanitizer into build-tsan/ and runs the tests of the code
# that runs on several threads: the batches of kifuban-sgf convert -d and export -d, with the
# file fault seam counting (and failing) their file operations from every thread at once.
# Run by hand (a build of its own costs minutes); any report of a data race fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/packages.sh"
kifuban_install_packages
cmake -S "$top" -B "$top/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIFUBAN_TSAN=ON \
    -DKIFUBAN_BENCH=OFF >/dev/null
cmake --build "$top/build-tsan" -j"$(nproc)" --target kifuban-tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    "$top/build-tsan/tests/kifuban-tests" --gtest_filter='SgfBatch.*:FileFaultsInBatches.*'
