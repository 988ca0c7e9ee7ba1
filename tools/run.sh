#!/usr/bin/env bash
# Sets everything up, builds kifuban, kifuban-sgf and kifuban-headless and starts kifuban.
# Only what the programs need to build and run is installed; the tests' packages are
# tools/test.sh's. The program makes its own games folder (see kifuban --help) and copies
# the stored games into it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/packages.sh"
kifuban_install_packages run

# The tests and benchmarks are built as well only where their packages are there already
# (after tools/test.sh, say): a build folder the tests use keeps them.
with_tests=OFF
[ -z "$(kifuban_missing_packages test)" ] && with_tests=ON
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKIFUBAN_TESTS="$with_tests" -DKIFUBAN_BENCH="$with_tests" >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target kifuban kifuban-sgf kifuban-headless
exec "$top/build/kifuban" "$@"
