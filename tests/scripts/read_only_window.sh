#!/bin/bash
# The real window on a games folder that cannot be written, bound read-only onto itself in a
# mount namespace of the program's own (root ignores file modes, a read-only mount it does
# not): a folder holding only the user's own games (a copy on a share or a stick) lacks the
# stored games, which cannot be copied in. The program starts all the same, reaches the main
# menu, replays the user's game, and ends with status 0, nothing said on stderr and nothing
# of the folder changed. An empty read-only folder starts too, and choice 3 is refused on a
# screen of its own.
# Usage: read_only_window.sh BUILD_DIR SOURCE_DIR   (exit 77: Xvfb or the X tools are
# missing, or no mount namespace can be made)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
start_script "$0" "$@"
export SDL_AUDIODRIVER=dummy

own="$work/own"
mkdir "$own"
if ! unshare -m bash -c 'mount --bind -o ro "$0" "$0"' "$own" 2>/dev/null; then
    echo "SKIP: no mount namespace here"
    exit 77
fi
# One game of the user's, recorded by the headless program, and its index; no stored game.
"$build/kifuban-headless" --dir "$own" --out "$work" \
    --keys "<ENTER><ENTER><ENTER>3Alice<ENTER>Bob<ENTER>Jun 29, 1844<ENTER><ENTER>0<ENTER>xyz<ENTER><RIGHT><ENTER>9<ESC>x" \
    2>"$work/setup.txt" || fail "the game to replay was not recorded: $(cat "$work/setup.txt")"
[ -f "$own/UGAME1.GAM" ] || fail "no UGAME1.GAM to replay"
listing() { (cd "$own" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)

(cd "$work" && exec unshare -m bash -c 'mount --bind -o ro "$0" "$0" && exec "$@"' "$own" \
    "$build/kifuban" --dir "$own" >"$work/out.txt" 2>"$work/err.txt") &
pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^kifuban$' 2>/dev/null | head -1)
[ -n "$wid" ] || fail "no kifuban window appeared (the program ended: $(cat "$work/err.txt"))"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
reach_main_menu
# The user's game: after "+" its second stone, White's on column 11, row 9, shows; ESC
# twice brings back the main menu.
xdotool key 2
sleep 0.3
xdotool key 1
sleep 0.6
xdotool key plus
sleep 0.5
window_shot "$work/replay.png"
[ "$(picture_pixel "$work/replay.png" 255 154)" = "255,255,255" ] ||
    fail "the user's game did not replay: no white stone on column 11, row 9"
xdotool key Escape
sleep 0.3
xdotool key Escape
sleep 0.5
window_shot "$work/back.png"
shows_main_menu "$work/back.png" || fail "ESC after the replay did not bring back the main menu"
end_from_main_menu
[ -s "$work/err.txt" ] && fail "stderr says: $(cat "$work/err.txt")"
[ "$(listing)" = "$before" ] || fail "the folder changed"
echo "a read-only folder without the stored games starts, replays its own game and ends"

# An empty folder, read-only: no index can be made, no stored game copied. The program
# starts; choice 3 says the folder cannot be written, and a key brings back the main menu.
own="$work/empty"
mkdir "$own"
(cd "$work" && exec unshare -m bash -c 'mount --bind -o ro "$0" "$0" && exec "$@"' "$own" \
    "$build/kifuban" --dir "$own" >"$work/out.txt" 2>"$work/err.txt") &
pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^kifuban$' 2>/dev/null | head -1)
[ -n "$wid" ] || fail "empty folder: no kifuban window appeared: $(cat "$work/err.txt")"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
reach_main_menu
xdotool key 3
sleep 0.5
window_shot "$work/record.png"
shows_main_menu "$work/record.png" && fail "empty folder: choice 3 showed nothing"
kill -0 "$pid" 2>/dev/null || fail "empty folder: choice 3 ended the program"
xdotool key space
sleep 0.5
window_shot "$work/menu.png"
shows_main_menu "$work/menu.png" || fail "empty folder: no main menu after choice 3"
end_from_main_menu
[ -s "$work/err.txt" ] && fail "empty folder: stderr says: $(cat "$work/err.txt")"
[ -z "$(ls -A "$own")" ] || fail "empty folder: it holds $(ls -A "$own")"
echo "PASS: read-only folders start, replay what they hold, and refuse choice 3 on its screen"
