#!/usr/bin/env bash
# Regenerates the 18 stored games games/PGAME<key>.GAM from the public game records
# (PGAME<key>.sgf in ../shared/data/pro-games, or $KIFUBAN_SHARED_DIR/data/pro-games) with
# kifuban-sgf convert -d.
# Usage: tools/make_games.sh [BUILD_DIR [OUT_DIR]]   (defaults: build, games)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
out=${2:-$top/games}
records=${KIFUBAN_SHARED_DIR:-$top/../shared}/data/pro-games
tool=$build/kifuban-sgf

[ -x "$tool" ] || { echo "make_games.sh: $tool not built (cmake --build $build)" >&2; exit 1; }
[ -d "$records" ] || { echo "make_games.sh: no game records in $records" >&2; exit 1; }
mkdir -p "$out"
inputs=()
for key in 1 2 3 4 5 6 7 8 9 0 A B C D E F G H; do
    inputs+=("$records/PGAME$key.sgf")
done
"$tool" convert -d "$out" "${inputs[@]}"
