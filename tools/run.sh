#!/usr/bin/env bash
# Sets everything up, builds kifuban and starts it. The program makes its own games folder
# (see kifuban --help) and copies the stored games into it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/packages.sh"
kifuban_install_packages

cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target kifuban
exec "$top/build/kifuban" "$@"
