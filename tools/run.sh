#!/usr/bin/env bash
# Sets everything up and starts kifuban in the per-user games folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/packages.sh"
kifuban_install_packages

cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target kifuban

# The program works in its current folder: the stored games and the user's own games and
# index live together there. Stored games are copied only when missing, so nothing a user
# has is ever overwritten.
games="${KIFUBAN_GAMES:-${XDG_DATA_HOME:-$HOME/.local/share}/kifuban}"
mkdir -p "$games"
for f in "$top"/games/*.GAM; do
    [ -e "$games/$(basename "$f")" ] || cp "$f" "$games/"
done
cd "$games"
exec "$top/build/kifuban" "$@"
