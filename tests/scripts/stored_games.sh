#!/usr/bin/env bash
# The committed games/PGAME<key>.GAM: every one passes kifuban-sgf check, and regenerating
# them from the public records with tools/make_games.sh gives the same bytes.
# Arguments: build dir, source dir. Exit 77 (skip) after the check when the records are absent.
set -euo pipefail
build=$1
src=$2
shared=${KIFUBAN_SHARED_DIR:-$src/../shared}

games=()
for key in 1 2 3 4 5 6 7 8 9 0 A B C D E F G H; do
    games+=("$src/games/PGAME$key.GAM")
done
"$build/kifuban-sgf" check "${games[@]}"

if [ ! -d "$shared/data/pro-games" ]; then
    echo "SKIP: no public game records in $shared/data/pro-games; regeneration not compared"
    exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
KIFUBAN_SHARED_DIR=$shared bash "$src/tools/make_games.sh" "$build" "$out" >/dev/null
for key in 1 2 3 4 5 6 7 8 9 0 A B C D E F G H; do
    cmp "$src/games/PGAME$key.GAM" "$out/PGAME$key.GAM"
done
echo "ok: all 18 regenerated games are identical to games/"
