#!/bin/bash
# Held keys in the real window under Xvfb (the X server's own auto-repeat, no window
# manager): a held key stops when it is let go, and typed keys are never lost. One case a
# run, so that the cases run side by side:
#  refused_key_held     A refused key held for 2 s at the main menu: at most one buzz starts
#                       after the release.
#  plus_held_to_result  "+" held through the end of a stored game, then ESC: the result panel
#                       closes (the catalogue shows again) within a second.
#  typed_twenty_times   One key typed twenty times at 1 ms intervals: twenty buzzes.
#  pgdn_held_in_library PgDn held for 2 s on the library list of 2,000 games: the pages turn
#                       while it is held and stop when it is let go.
# The sound is captured with SDL's disk driver, which writes it as fast as it plays; the
# capture's length when the key is let go tells which buzzes started after the release.
# Usage: held_keys.sh BUILD_DIR SOURCE_DIR CASE   (exit 77: Xvfb or the X tools are missing)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
case "${!#}" in
    refused_key_held | plus_held_to_result | typed_twenty_times | pgdn_held_in_library) ;;
    *)
        echo "usage: held_keys.sh BUILD_DIR SOURCE_DIR refused_key_held|plus_held_to_result|typed_twenty_times|pgdn_held_in_library"
        exit 2
        ;;
esac
start_script "$0" "$@"
src=$(cd "$3" && pwd)
which=$4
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
    echo $(($(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0) / 96))
}
# Waits until the capture holds sound up to $1 ms, at most 30 s.
wait_for_capture() {
    local i
    for ((i = 0; i < 300; i++)); do
        [ "$(captured_ms)" -ge "$1" ] && return 0
        sleep 0.1
    done
    local alive=ended
    kill -0 "$pid" 2>/dev/null && alive=running
    fail "the sound capture stopped growing at $(captured_ms) ms, before $1 ms (the program: $alive)"
}
# Waits up to $2 tenths of a second until the capture holds $1 buzzes or more.
wait_for_buzzes() {
    local i
    for ((i = 0; i < $2; i++)); do
        [ "$(buzz_starts | wc -l)" -ge "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
# Waits up to 10 s until a screenshot's pixel ($1 $2 of the 640 x 350 picture) is colour $3.
wait_for_pixel() {
    local i
    for ((i = 0; i < 50; i++)); do
        window_shot "$work/wait.png"
        [ "$(picture_pixel "$work/wait.png" "$1" "$2")" = "$3" ] && return 0
        sleep 0.2
    done
    fail "pixel ($1, $2) never became $3"
}

refused_key_held() {
    start_kifuban
    reach_main_menu
    xdotool keydown x
    sleep 2 # the hold itself
    xdotool keyup x
    local released total after
    released=$(captured_ms)
    # Two buzzes queued behind the release would both have started within 1.2 s of it.
    wait_for_capture $((released + 1500))
    end_from_main_menu
    buzz_starts >"$work/buzzes.txt"
    total=$(wc -l <"$work/buzzes.txt")
    after=$(awk -v r="$released" '$1 > r' "$work/buzzes.txt" | wc -l)
    echo "held x for 2 s: $total buzzes, $after started after the release"
    # The press and at least two repeats sound while it is held: the X server did repeat.
    [ "$total" -ge 3 ] || fail "only $total buzzes while x was held: no auto-repeat?"
    [ "$after" -le 1 ] || fail "$after buzzes started after the key was let go (at most 1)"
}

# "+" held through the end of the shortest stored game (125 records), then ESC.
plus_held_to_result() {
    start_kifuban
    reach_main_menu
    xdotool key 1
    # The catalogue's top row is magenta, the main menu's black.
    wait_for_pixel 4 7 "170,0,170"
    # A band across the middle of the window tells the catalogue from the board screen;
    # taking only that part keeps each look short (about 30 ms).
    middle_shot() {
        timeout 10 import -window "$wid" -crop 400x120+266+290 +repage "$1" 2>/dev/null ||
            fail "cannot take a screenshot"
    }
    middle_shot "$work/catalogue.png"
    xdotool key a
    # The board's margin, light red.
    wait_for_pixel 4 4 "255,85,85"
    xdotool keydown plus
    # The result panel refuses "+" with a buzz: the first one says the held key has run
    # the game to its end.
    if ! wait_for_buzzes 1 300; then
        xdotool keyup plus
        fail "no refused \"+\" on the result panel within 30 s: the game did not reach its end"
    fi
    xdotool keyup plus
    xdotool key Escape
    local released closed="" i
    released=$(date +%s%N)
    shows_catalogue() {
        local differing
        differing=$(compare -metric AE -fuzz 5% "$work/catalogue.png" "$1" null: 2>&1 | cut -d' ' -f1)
        [ "${differing%.*}" -lt 500 ] 2>/dev/null
    }
    local shot_at
    for ((i = 0; i < 60; i++)); do
        middle_shot "$work/after.png"
        # Timed when the shot is in, before the comparison: under load that may take longer
        # than the program took to close the panel.
        shot_at=$(date +%s%N)
        if shows_catalogue "$work/after.png"; then
            closed=$(((shot_at - released) / 1000000))
            break
        fi
    done
    mkdir -p "$build/script-output" && cp "$work/after.png" "$build/script-output/held-plus-after-esc.png"
    [ -n "$closed" ] || fail "the catalogue did not come back after ESC at the end of the game"
    echo "held + through the end of the game: ESC closed the result panel after $closed ms"
    [ "$closed" -le 1000 ] || fail "ESC took $closed ms to close the result panel (at most 1000)"
    xdotool key Escape
    for ((i = 0; i < 30; i++)); do
        window_shot "$work/shot.png"
        shows_main_menu "$work/shot.png" && break
        sleep 0.1
    done
    end_from_main_menu
}

# Twenty presses of one key at 1 ms intervals: each release and the next press come closer
# than SDL's own guess at a repeat allows, and still each press is a key.
typed_twenty_times() {
    start_kifuban
    reach_main_menu
    xdotool type --delay 1 xxxxxxxxxxxxxxxxxxxx
    # Twenty buzzes of about half a second each, one after the other.
    wait_for_buzzes 20 200 || true
    # A twenty-first would start within half a second of the twentieth.
    wait_for_capture $(($(captured_ms) + 1000))
    end_from_main_menu
    local count
    count=$(buzz_starts | wc -l)
    echo "typed x twenty times: $count buzzes"
    [ "$count" -eq 20 ] || fail "$count buzzes for twenty typed keys"
}

# PgDn held on the library list: each page is drawn before the next key is taken, and the
# repeats that came meanwhile are stale, so the list stands still once the key is let go.
pgdn_held_in_library() {
    local k
    for ((k = 1; k <= 2000; k++)); do
        printf '(;GM[1]PB[Black %d]PW[White %d];B[pd])\n' "$k" "$k"
    done >"$work/library.sgf"
    (cd "$work" && exec "$build/kifuban" --dir "$work" "$work/library.sgf" >"$work/out.txt" 2>"$work/err.txt") &
    pid=$!
    wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^kifuban$' 2>/dev/null | head -1)
    [ -n "$wid" ] || fail "no kifuban window appeared"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    # The list: the dark-grey frame, and the first line's light-grey bar.
    shows_library() {
        [ "$(cell_pixel "$1" 2 4)" = "85,85,85" ] && [ "$(cell_pixel "$1" 6 30)" = "170,170,170" ]
    }
    local i shown=""
    for ((i = 0; i < 8; i++)); do
        sleep 0.3
        window_shot "$work/first.png"
        if shows_library "$work/first.png"; then
            shown=1
            break
        fi
        xdotool key space
    done
    [ -n "$shown" ] || fail "the library list did not appear"
    xdotool keydown Next
    sleep 2 # the hold itself
    xdotool keyup Next
    sleep 0.5
    window_shot "$work/released.png"
    sleep 1
    window_shot "$work/later.png"
    # Only the list's rows (the top 78 % of the picture, down to row 19): the prompt below
    # them blinks.
    local moved still shot
    for shot in first released later; do
        convert "$work/$shot.png" -gravity North -crop 100%x78%+0+0 +repage "$work/$shot-list.png"
    done
    moved=$(compare -metric AE "$work/first-list.png" "$work/released-list.png" null: 2>&1 | cut -d' ' -f1)
    still=$(compare -metric AE "$work/released-list.png" "$work/later-list.png" null: 2>&1 | cut -d' ' -f1)
    echo "held PgDn for 2 s: ${moved%.*} pixels changed while held, ${still%.*} after the release"
    [ "${moved%.*}" -gt 0 ] || fail "the pages did not turn while PgDn was held"
    [ "${still%.*}" -eq 0 ] || fail "the pages went on turning after PgDn was let go"
    xdotool key Escape
    for ((i = 0; i < 30; i++)); do
        window_shot "$work/shot.png"
        shows_main_menu "$work/shot.png" && break
        sleep 0.1
    done
    end_from_main_menu
}

"$which"
echo "PASS: $which"
