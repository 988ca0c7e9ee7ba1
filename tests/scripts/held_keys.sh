#!/bin/bash
# Held keys in the real window under Xvfb (the X server's own auto-repeat, no window
# manager): a held key stops when it is let go, and typed keys are never lost.
#  - A refused key held for 2 s at the main menu: at most one buzz starts after the release.
#  - "+" held through the end of a stored game, then ESC: the result panel closes (the
#    catalogue shows again) within a second.
#  - One key typed twenty times at 1 ms intervals: twenty buzzes.
# The sound is captured with SDL's disk driver; the capture's length when the key is let go
# tells which buzzes started after the release.
# Usage: held_keys.sh BUILD_DIR SOURCE_DIR   (exit 77: Xvfb or the X tools are missing)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
start_script "$0" "$@"
src=$(cd "$3" && pwd)
measure="$build/tools/kifuban-audio-measure"
[ -x "$measure" ] || fail "$measure is not built"
cp "$src/games/"PGAME*.GAM "$work/"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"

# The buzzes (100 Hz, then 37 Hz) in the capture: their start in ms, one a line.
buzz_starts() {
    "$measure" "$work/audio.raw" | awk '$2 > 95 && $2 < 105 && $3 > 150 { print $1 }'
}
# Milliseconds of sound captured so far (s16 mono, 48000 a second).
captured_ms() {
    echo $(($(stat -c %s "$work/audio.raw") / 96))
}

# 1. A refused key held for 2 s.
start_kifuban
reach_main_menu
xdotool keydown x
sleep 2
xdotool keyup x
released=$(captured_ms)
sleep 3
end_from_main_menu
buzz_starts >"$work/buzzes.txt"
total=$(wc -l <"$work/buzzes.txt")
after=$(awk -v r="$released" '$1 > r' "$work/buzzes.txt" | wc -l)
echo "held x for 2 s: $total buzzes, $after started after the release"
# The press and at least two repeats sound while it is held: the X server did repeat.
[ "$total" -ge 3 ] || fail "only $total buzzes while x was held: no auto-repeat?"
[ "$after" -le 1 ] || fail "$after buzzes started after the key was let go (at most 1)"

# 2. "+" held through the end of the shortest stored game (125 records), then ESC.
start_kifuban
reach_main_menu
xdotool key 1
sleep 0.5
# A band across the middle of the window tells the catalogue from the board screen;
# taking only that part keeps each look short (about 30 ms).
middle_shot() {
    timeout 10 import -window "$wid" -crop 400x120+266+290 +repage "$1" 2>/dev/null ||
        fail "cannot take a screenshot"
}
middle_shot "$work/catalogue.png"
xdotool key a
sleep 0.5
xdotool keydown plus
sleep 8
xdotool keyup plus
xdotool key Escape
released=$(date +%s%N)
shows_catalogue() {
    local differing
    differing=$(compare -metric AE -fuzz 5% "$work/catalogue.png" "$1" null: 2>&1 | cut -d' ' -f1)
    [ "${differing%.*}" -lt 500 ] 2>/dev/null
}
closed=""
for ((i = 0; i < 60; i++)); do
    middle_shot "$work/after.png"
    if shows_catalogue "$work/after.png"; then
        closed=$((($(date +%s%N) - released) / 1000000))
        break
    fi
done
mkdir -p "$build/script-output" && cp "$work/after.png" "$build/script-output/held-plus-after-esc.png"
[ -n "$closed" ] || fail "the catalogue did not come back after ESC at the end of the game"
echo "held + through the end of the game: ESC closed the result panel after $closed ms"
[ "$closed" -le 1000 ] || fail "ESC took $closed ms to close the result panel (at most 1000)"
xdotool key Escape
sleep 0.5
end_from_main_menu
# The result panel refuses "+" with a buzz: the held key did run the game to its end.
refused=$(buzz_starts | wc -l)
[ "$refused" -ge 1 ] || fail "no refused \"+\" on the result panel: the game did not reach its end"

# 3. Twenty presses of one key at 1 ms intervals: each release and the next press come
# closer than SDL's own guess at a repeat allows, and still each press is a key.
start_kifuban
reach_main_menu
xdotool type --delay 1 xxxxxxxxxxxxxxxxxxxx
# Twenty buzzes of about half a second each.
sleep 11
end_from_main_menu
count=$(buzz_starts | wc -l)
echo "typed x twenty times: $count buzzes"
[ "$count" -eq 20 ] || fail "$count buzzes for twenty typed keys"
echo "PASS: held keys stop at the release, typed keys are all read"
