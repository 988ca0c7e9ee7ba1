#!/bin/bash
# kifuban GAME.sgf in the real window: after the opening screens the window shows the game's
# board with its players in the header; "+" plays on; ESC at the end leads to the main menu.
# A file that cannot be converted gives the converter's line and status 1 before any window
# opens (so even without a display).
# Usage: open_sgf.sh BUILD_DIR SOURCE_DIR   (exit 77: Xvfb or the X tools are missing)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
start_script "$0" "$@"
export SDL_AUDIODRIVER=dummy

printf '(;GM[1]SZ[19]PB[Black Player]PW[White Player];B[cc];W[qq])' >"$work/game.sgf"
printf '(;GM[1]SZ[13];B[dd])' >"$work/bad.sgf"

# Without a display: the converter's line, status 1, and no complaint about the display.
env -u DISPLAY "$build/kifuban" --dir "$work" "$work/bad.sgf" >"$work/out.txt" 2>"$work/err.txt"
status=$?
[ "$status" -eq 1 ] || fail "status $status for a file that cannot be converted, expected 1"
[ "$(wc -l <"$work/err.txt")" -eq 1 ] && grep -q "^$work/bad.sgf:1:[0-9]*: .*19" "$work/err.txt" ||
    fail "not the converter's one line about the board size"

(cd "$work" && exec "$build/kifuban" --dir "$work" "$work/game.sgf" >"$work/out.txt" 2>"$work/err.txt") &
pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
[ -n "$wid" ] || fail "no kifuban window appeared"
xdotool windowfocus --sync "$wid" 2>/dev/null || true

# The opening screens each take a key; then the board (its light red surface) shows.
board=0
for ((i = 0; i < 8; i++)); do
    sleep 0.3
    window_shot "$work/shot.png"
    if [ "$(picture_pixel "$work/shot.png" 300 200)" = "255,85,85" ]; then
        board=1
        break
    fi
    xdotool key space
done
[ "$board" -eq 1 ] || fail "the game's board did not appear after the opening screens"
mkdir -p "$build/script-output"
cp "$work/shot.png" "$build/script-output/open-sgf-board.png"
# The first move is on the board (a pixel of the stone at 3-3 off the grid lines); the
# second is not yet.
[ "$(picture_pixel "$work/shot.png" 64 50)" = "0,0,0" ] || fail "no black stone at 3-3"
[ "$(picture_pixel "$work/shot.png" 414 302)" = "255,85,85" ] || fail "17-17 is not empty at the start"

xdotool key plus
sleep 0.3
window_shot "$work/shot.png"
[ "$(picture_pixel "$work/shot.png" 414 302)" = "255,255,255" ] || fail "\"+\" did not play White's 17-17"
xdotool key plus  # the end: the result panel
sleep 0.3
xdotool key Escape
reach_main_menu
end_from_main_menu
echo "PASS: an SGF file opens straight to its board and returns to the main menu; a bad one stops at once"
