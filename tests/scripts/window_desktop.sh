#!/bin/bash
# The real window as a desktop program under Xvfb with no window manager:
#  - Alt+Enter with nobody to grant full screen lays the window over the whole screen from
#    its corner, and Alt+Enter again puts it back where and as large as it was;
#  - the pointer is hidden over the window and shown elsewhere;
#  - Ctrl+F5 and PrintScreen save PNGs of the picture in screenshots/, print their paths,
#    never overwrite one another and never reach the program (no refused-key buzz);
#  - a window destroyed from outside (xdotool windowclose) ends the program with status 0
#    and no error report, on a text screen and on the board screen.
# Usage: window_desktop.sh BUILD_DIR SOURCE_DIR   (exit 77: Xvfb or the X tools are missing)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
start_script "$0" "$@"
src=$(cd "$3" && pwd)
out="$build/script-output"
mkdir -p "$out"
measure="$build/tools/kifuban-audio-measure"
[ -x "$measure" ] || fail "$measure is not built"
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
cp "$src/games/"PGAME*.GAM "$work/"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"

# Pixels that differ between two screenshots of the same size.
differing() {
    compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

start_kifuban
reach_main_menu
cp "$work/shot.png" "$work/windowed.png"

# Full screen asked for, with no window manager to carry it out: the window itself covers
# the screen from its corner, and goes back to its place and size.
geometry() {
    xdotool getwindowgeometry "$wid" | awk '/Position/ { split($2, p, ","); x = p[1]; y = p[2] }
        /Geometry/ { split($2, g, "x"); print x, y, g[1], g[2] }'
}
# Waits up to two seconds for the window to have the geometry "$1".
wait_for_geometry() {
    local i
    for ((i = 0; i < 20; i++)); do
        [ "$(geometry)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
placed=$(geometry)
xdotool key alt+Return
wait_for_geometry "0 0 1024 768" || fail "after Alt+Enter the window is at $(geometry), not over the screen"
sleep 0.3
window_shot "$work/full.png"
cp "$work/full.png" "$out/desktop-fullscreen-no-wm.png"
shows_main_menu "$work/full.png" || fail "after Alt+Enter the menu is not laid out over the screen"
xdotool key alt+Return
wait_for_geometry "$placed" || fail "after Alt+Enter again the window is at $(geometry), not at $placed"
sleep 0.3
window_shot "$work/back.png"
shows_main_menu "$work/back.png" || fail "the menu is not shown after leaving full screen"
d=$(differing "$work/windowed.png" "$work/back.png")
[ "${d%.*}" -lt 2000 ] || fail "after leaving full screen $d pixels differ from before"
echo "full screen without a window manager: the window covers the screen, then is back at $placed"

# The pointer: over the window, then over the bare screen beside it.
xdotool mousemove --window "$wid" 200 200
sleep 0.3
[ "$(python3 "$here/lib/pointer_shown.py")" = hidden ] || fail "the pointer shows over the window"
xdotool mousemove 2 2
sleep 0.3
[ "$(python3 "$here/lib/pointer_shown.py")" = shown ] || fail "the pointer is hidden off the window"
xdotool mousemove --window "$wid" 300 300
sleep 0.3
[ "$(python3 "$here/lib/pointer_shown.py")" = hidden ] || fail "the pointer shows again over the window"
echo "pointer: hidden over the window, shown off it"

# Screenshots, twice within the same second or so.
xdotool key ctrl+F5
xdotool key Print
sleep 1
mapfile -t shots < <(grep '\.png$' "$work/out.txt")
[ "${#shots[@]}" -eq 2 ] || fail "expected two screenshot paths on stdout, got: $(cat "$work/out.txt")"
[ "${shots[0]}" != "${shots[1]}" ] || fail "both screenshots have the name ${shots[0]}"
for shot in "${shots[@]}"; do
    case "$shot" in "$work"/screenshots/kifuban-*.png) ;; *) fail "screenshot saved as $shot" ;; esac
    [ -s "$shot" ] || fail "$shot was not written"
    read -r sw sh < <(convert "$shot" -format '%w %h' info:)
    [ $((sw * 3)) -eq $((sh * 4)) ] || fail "$shot is ${sw}x${sh}, not 4:3"
    shows_main_menu "$shot" || fail "$shot does not show the main menu"
done
cp "${shots[0]}" "$out/desktop-screenshot.png"
echo "screenshots: ${shots[*]##*/}"
end_from_main_menu
buzzes=$("$measure" "$work/audio.raw" | awk '$2 > 95 && $2 < 105 && $3 > 150' | wc -l)
[ "$buzzes" -eq 0 ] || fail "the screenshot keys reached the program: $buzzes refused-key buzzes"

# A window destroyed from outside, on a text screen and on the board screen (where nothing
# is drawn that could run into the missing window).
for where in menu board; do
    start_kifuban
    reach_main_menu
    if [ "$where" = board ]; then
        xdotool key 1
        sleep 0.5
        xdotool key 1
        sleep 1
    fi
    xdotool windowclose "$wid"
    wait_for_exit 30 || { kill "$pid"; fail "the program went on after its window was destroyed ($where)"; }
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status after the window was destroyed ($where)"
    grep -q "X Error" "$work/err.txt" && fail "an X error was reported ($where)"
    echo "window destroyed from outside on the $where: status 0, no report"
done
echo "PASS: full screen without a window manager, hidden pointer, screenshots, outside close"
