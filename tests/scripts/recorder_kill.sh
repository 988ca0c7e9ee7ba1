#!/bin/bash
# Recording in the real window under Xvfb: three stones entered, then the program killed
# with SIGKILL. The game file must hold exactly those three records and the index the new
# game; the headless replay of it then ends after the third stone. Also keeps a picture of
# move entry in the build's script-output folder.
# Usage: recorder_kill.sh BUILD_DIR SOURCE_DIR   (exit 77: Xvfb or the X tools are missing)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
start_script "$0" "$@"
out="$build/script-output"
mkdir -p "$out"

export SDL_AUDIODRIVER=dummy
start_kifuban
reach_main_menu

# Choice 3, the details form (two players, date, winner, no handicap), the confirmation and
# the two instruction screens.
to_move_entry() {
    xdotool key 3
    sleep 0.3
    answer_details_to_move_entry 20 0.5
}
to_move_entry
# Three stones: Black on column 10, row 9, White right of it, Black right of that.
xdotool key Return
xdotool key Right Return
xdotool key Right Return
xdotool key Down

game="$work/UGAME1.GAM"
for ((i = 0; i < 50; i++)); do
    [ -f "$game" ] && [ "$(stat -c %s "$game")" -ge 21 ] && break
    sleep 0.1
done
# The picture at the size of the README's other window pictures.
xdotool windowsize --sync "$wid" 800 600 2>/dev/null || xdotool windowsize "$wid" 800 600
sleep 0.5
window_shot "$work/recording.png"
cp "$work/recording.png" "$out/window-recording.png"

# An import beside the recording waits for the window's lock, then stops in one line and
# changes nothing.
printf '(;PB[Ann]PW[Ben];B[aa])' >"$work/other.sgf"
"$build/kifuban-sgf" import "$work/other.sgf" --dir "$work" >"$work/import-out.txt" 2>"$work/import-err.txt"
import_status=$?
[ "$import_status" -eq 1 ] || fail "an import beside the recording ended with status $import_status"
[ "$(cat "$work/import-err.txt")" = "$work: the games are being written by another program (a recording or an import); nothing was imported" ] ||
    fail "the import beside the recording said '$(cat "$work/import-err.txt")'"
[ ! -e "$work/UGAME2.GAM" ] && [ "$(stat -c %s "$work/UFILE.GAM")" -eq 49 ] ||
    fail "the import beside the recording changed the games"

# A second window on the same folder refuses to record, on its own screen, and changes nothing.
first_pid=$pid first_wid=$wid
(cd "$work" && exec "$build/kifuban" --dir "$work" >"$work/out2.txt" 2>"$work/err2.txt") &
pid=$!
wid=""
for ((i = 0; i < 100; i++)); do
    wid=$(xdotool search --onlyvisible --name '^kifuban$' 2>/dev/null | grep -v "^$first_wid\$" | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || fail "no second kifuban window appeared"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
reach_main_menu
xdotool key 3
sleep 0.5
window_shot "$work/second.png"
cp "$work/second.png" "$out/window-second-refused.png"
# "I'm sorry but your games are being written by" in cyan from row 5, column 18.
[ "$(cell_pixel "$work/second.png" 5 18)" = "0,170,170" ] ||
    fail "the second window does not say that the games are being written"
xdotool key space
sleep 0.5
window_shot "$work/second.png"
shows_main_menu "$work/second.png" || fail "the second window did not go back to the main menu"
[ "$(stat -c %s "$work/UFILE.GAM")" -eq 49 ] && [ "$(stat -c %s "$game")" -eq 21 ] ||
    fail "the second window changed the games"
kill -KILL "$pid"
wait "$pid" 2>/dev/null
pid=$first_pid wid=$first_wid

kill -KILL "$pid"
wait "$pid" 2>/dev/null

[ -f "$game" ] || fail "no UGAME1.GAM after three stones"
expected=$(printf 'B1009\r\nW1109\r\nB1209\r\n' | od -An -tx1)
found=$(od -An -tx1 "$game")
[ "$found" = "$expected" ] || fail "UGAME1.GAM holds$(echo "$found" | tr -s ' \n' ' '), expected the three stones"
index=$(head -c 11 "$work/UFILE.GAM")
[ "$index" = "Alice      " ] || fail "the index lists '$index' in slot 1, expected Alice"

# The picture: the cursor box (green) one point below the last stone, the stones in place.
[ "$(picture_pixel "$work/recording.png" 285 172)" = "0,170,0" ] ||
    fail "no cursor box on column 12, row 10 of the window"
[ "$(picture_pixel "$work/recording.png" 230 154)" = "0,0,0" ] || fail "no black stone on column 10, row 9"
[ "$(picture_pixel "$work/recording.png" 255 154)" = "255,255,255" ] || fail "no white stone on column 11, row 9"

# The next replay of the game ends after its last record.
replay=$(mktemp -d)
trap 'rm -rf "$work" "$replay"' EXIT
"$build/kifuban-headless" --dir "$work" --out "$replay" \
    --keys "<ENTER><ENTER><ENTER>21++<SNAP:third>+<SNAP:after>" 2>"$work/err.txt"
grep -q "Next Move = 4" "$replay/third.txt" || fail "the replay does not reach the third stone"
grep -q -- "-- Result --" "$replay/after.txt" ||
    fail "the replay does not end after the third stone"
# A full disk in the real window: a tmpfs of one page, which UFILE.GAM takes (the stored
# games are there already, empty, so that none is copied). The first stone stops the program
# with one line naming the file, status 1, the index record kept. Mounting needs root; without
# it this part is left out, with a note (the fault seam covers it in the unit tests).
full="$work/full"
mkdir "$full"
if ! mount -t tmpfs -o size=4k tmpfs "$full" 2>/dev/null; then
    echo "note: no tmpfs (mounting is not allowed here): the full disk in the window is left out"
    echo "PASS: a recording killed after three stones keeps exactly those three records; an import beside it waits and a second window refuses to record, changing nothing"
    exit 0
fi
trap 'umount "$full" 2>/dev/null; rm -rf "$work" "$replay"' EXIT
for key in 1 2 3 4 5 6 7 8 9 0 A B C D E F G H; do : >"$full/PGAME$key.GAM"; done
start_kifuban "$full"
reach_main_menu
to_move_entry
xdotool key Return
# Standard error is no terminal here: the report waits in a message box too.
answer_message_box || { kill -KILL "$pid"; fail "no message box after a failed write"; }
wait_for_exit 50 || { kill -KILL "$pid"; fail "the program went on after a failed write"; }
wait "$pid"
status=$?
[ "$status" -eq 1 ] || fail "exit status $status after a failed write, expected 1"
# (A sanitizer build may add its own summary after the report.)
[ "$(head -1 "$work/err.txt")" = "kifuban: UGAME1.GAM: cannot write: No space left on device" ] ||
    fail "the report is '$(head -1 "$work/err.txt")'"
[ "$(head -c 11 "$full/UFILE.GAM")" = "Alice      " ] || fail "the index record is lost"
[ ! -s "$full/UGAME1.GAM" ] || fail "UGAME1.GAM holds $(stat -c %s "$full/UGAME1.GAM") bytes"
echo "PASS: a recording killed after three stones keeps exactly those three records; an import beside it waits and a second window refuses to record, changing nothing; a full disk stops it with status 1"
