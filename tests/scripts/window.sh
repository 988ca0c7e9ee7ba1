#!/bin/bash
# The real window under Xvfb: it shows the main menu with whole rows at its first size,
# letterboxes it when resized, and ESC
# or a quit request ends the program with status 0; in move entry the keypad's arrows move
# the cursor whatever Num Lock says, its 9 never ends the game, and a held Enter places one
# stone.
# Usage: window.sh BUILD_DIR SOURCE_DIR   (exit 77: Xvfb or the X tools are missing)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
start_script "$0" "$@"
out="$build/script-output"
mkdir -p "$out"

export SDL_AUDIODRIVER=dummy
start_kifuban
reach_main_menu
cp "$work/shot.png" "$out/window-menu.png"

# The first window shows every row of the picture whole: it is 700 high, each picture row
# two window rows alike, so no horizontal edge is blended.
read -r w h < <(convert "$work/shot.png" -format '%w %h' info:)
[ "$h" -eq 700 ] || fail "the first window is ${w}x${h}, not 700 high"
read -r dw dh dx dy < <(picture_layout "$w" "$h")
[ "$dh" -eq 700 ] || fail "the picture is $dh rows high in the ${w}x${h} window"
convert "$work/shot.png" -crop "${dw}x${dh}+${dx}+${dy}" +repage "$work/picture.png"
convert "$work/picture.png" -sample "100%x50%" -sample "100%x200%" "$work/paired.png"
unpaired=$(compare -metric AE "$work/picture.png" "$work/paired.png" null: 2>&1 | cut -d' ' -f1)
[ "${unpaired%.*}" -eq 0 ] || fail "$unpaired pixels of the ${dw}x${dh} picture break the row pairs"

# A wide window: the 4:3 picture sits in the middle with black bars on both sides.
xdotool windowsize --sync "$wid" 900 360 2>/dev/null || xdotool windowsize "$wid" 900 360
sleep 0.5
window_shot "$work/wide.png"
cp "$work/wide.png" "$out/window-wide.png"
read -r w h < <(convert "$work/wide.png" -format '%w %h' info:)
[ "$w" -eq 900 ] && [ "$h" -eq 360 ] || fail "window is ${w}x${h} after resizing to 900x360"
bar=$(convert "$work/wide.png" -format "%[fx:int(255*p{100,200}.r)],%[fx:int(255*p{100,200}.g)],%[fx:int(255*p{100,200}.b)]" info:)
[ "$bar" = "0,0,0" ] || fail "no black bar at the left of a wide window (found $bar)"
shows_main_menu "$work/wide.png" || fail "the menu is not redrawn letterboxed after a resize"

end_from_main_menu

# A request to quit (closing the window, or SIGTERM, which SDL turns into the same quit
# event) ends the program cleanly with status 0 too.
start_kifuban
reach_main_menu
kill -TERM "$pid"
wait_for_exit 30 || { kill -KILL "$pid"; fail "the program did not end on a quit request"; }
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after a quit request, expected 0"

# Move entry on the keypad and with held keys. With Num Lock off the keypad's 6 and 2 are
# arrows; with it on they still move the cursor, and its 9 does not end the game. Enter held
# for a second past the repeat delay places one stone.
# Waits up to five seconds for UGAME1.GAM to hold $1 records.
wait_for_records() {
    local i
    for ((i = 0; i < 50; i++)); do
        [ "$(stat -c %s "$work/UGAME1.GAM" 2>/dev/null || echo 0)" -eq $(($1 * 7)) ] && return 0
        sleep 0.1
    done
    return 1
}
start_kifuban
reach_main_menu
xdotool key 3
sleep 0.3
answer_details_to_move_entry 20 0.5
# The keypad's keys by their Num Lock off names, which name the keys themselves: with Num
# Lock on the same keys type their digits, as a real keypad's do.
xdotool key KP_Right KP_Down Return
wait_for_records 1 || fail "no first stone after the keypad's 6 and 2 with Num Lock off"
xdotool key Num_Lock
xdotool key KP_Right KP_Prior KP_Down Return
wait_for_records 2 || fail "no second stone after the keypad's 6, 9 and 2 with Num Lock on"
[ "$(tail -c 7 "$work/UGAME1.GAM" | head -c 1)" = W ] || fail "the keypad's 9 ended the game"
xdotool key Num_Lock
xdotool key KP_Right
xdotool keydown Return
sleep 1.2
xdotool keyup Return
sleep 0.3
wait_for_records 3 || fail "no third stone after Enter held"
sleep 0.5
[ "$(head -c 21 "$work/UGAME1.GAM" | tr -d '\r\n')" = B1110W1211B1311 ] ||
    fail "the stones are not where the keypad put them: $(tr -d '\r\n' <"$work/UGAME1.GAM")"
[ "$(stat -c %s "$work/UGAME1.GAM")" -eq 21 ] ||
    fail "held Enter placed more than one stone: $(tr -d '\r\n' <"$work/UGAME1.GAM")"
kill -0 "$pid" || fail "the keypad's 9 ended the program"
xdotool key 9
wait_for_records 4 || fail "the main keyboard's 9 did not end the game"
reach_main_menu
end_from_main_menu
echo "move entry: the keypad's arrows move with Num Lock off and on, its 9 is refused, a held Enter places one stone"
echo "PASS: window shows the menu, letterboxes, ends with status 0 on ESC and on quit"
