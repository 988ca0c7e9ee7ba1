# Helpers for the scripts that drive the real SDL window under Xvfb. Sourced, not run.
# The scripts run themselves again inside an X server of their own (Xvfb).

# For sanitizer builds: system libraries' own leaks are not the program's, and the list of
# those left out is not printed (it would end up among the program's own messages).
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Skips (exit 77) unless the X tools are there.
require_x_tools() {
    local tool
    for tool in Xvfb xdotool import convert xprop xwininfo; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

# Runs this script again inside a fresh X server: rerun_in_xvfb "$0" "$@". Its screen is
# 1024 x 768 unless the script sets xvfb_screen (as WIDTHxHEIGHTxDEPTH). The server picks a
# free display itself (-displayfd), so scripts started at once under ctest -j never collide
# on one display number, as xvfb-run -a's guesses can.
rerun_in_xvfb() {
    local script=$1
    shift
    local fifo display="" status
    fifo=$(mktemp -u)
    mkfifo "$fifo" || { echo "FAIL: cannot make $fifo"; exit 1; }
    Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1024x768x24}" -nolisten tcp 3>"$fifo" \
        >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null' EXIT
    trap 'kill "$xvfb_pid" 2>/dev/null; exit 143' TERM INT
    read -r -t 20 display <"$fifo"
    rm -f "$fifo"
    [ -n "$display" ] || { echo "FAIL: Xvfb gave no display"; exit 1; }
    DISPLAY=":$display" bash "$script" --in-xvfb "$@"
    status=$?
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    exit "$status"
}

# The common start of a window script, called as start_script "$0" "$@": runs the script
# again inside its own X server (skipping without the X tools), then sets build from the
# BUILD_DIR argument and work to a scratch folder removed at exit.
start_script() {
    local script=$1
    shift
    if [ "${1:-}" != "--in-xvfb" ]; then
        require_x_tools
        rerun_in_xvfb "$script" "$@"
    fi
    build=$(cd "$2" && pwd)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # The program's settings file is the script's own: none of the user's settings (a
    # muted speaker, say) reaches a check, and no check changes them.
    export XDG_CONFIG_HOME="$work/config"
}

fail() {
    echo "FAIL: $*"
    [ -f "$work/err.txt" ] && sed 's/^/  stderr: /' "$work/err.txt"
    exit 1
}

# Starts build/kifuban with $work (or the folder given) as its games folder (environment as
# given) and sets pid and wid. Its output goes to $work/out.txt and $work/err.txt.
start_kifuban() {
    local games=${1:-$work}
    (cd "$games" && exec "$build/kifuban" --dir "$games" >"$work/out.txt" 2>"$work/err.txt") &
    pid=$!
    wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^kifuban$' 2>/dev/null | head -1)
    [ -n "$wid" ] || fail "no kifuban window appeared"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
}

# The colour at picture pixel (x, y) of the 640 x 350 screen, as "r,g,b", from a
# screenshot of the window; the picture is letterboxed in the window as the program does.
window_shot() {
    # import waits for ever on a window that has gone.
    timeout 10 import -window "$wid" "$1" 2>/dev/null || fail "cannot take a screenshot"
}
# Where the program lays the picture out in a window of w x h: "dw dh dx dy". The 4:3 shape
# to the nearest pixel, and whole rows when that costs at most a sixteenth of the height.
picture_layout() {
    local w=$1 h=$2 dh whole dw
    dh=$(((6 * w + 4) / 8))
    [ "$dh" -gt "$h" ] && dh=$h
    while [ "$dh" -gt 1 ] && [ $(((8 * dh + 3) / 6)) -gt "$w" ]; do dh=$((dh - 1)); done
    whole=$((dh / 350 * 350))
    [ "$whole" -gt 0 ] && [ $(((dh - whole) * 16)) -le "$dh" ] && dh=$whole
    dw=$(((8 * dh + 3) / 6))
    [ "$dw" -gt "$w" ] && dw=$w
    echo "$dw $dh $(((w - dw) / 2)) $(((h - dh) / 2))"
}
picture_pixel() {
    local shot=$1 x=$2 y=$3 w h dw dh dx dy
    read -r w h < <(convert "$shot" -format '%w %h' info:)
    read -r dw dh dx dy < <(picture_layout "$w" "$h")
    local px=$((dx + (2 * x + 1) * dw / 1280)) py=$((dy + (2 * y + 1) * dh / 700))
    convert "$shot" -format "%[fx:int(255*p{$px,$py}.r)],%[fx:int(255*p{$px,$py}.g)],%[fx:int(255*p{$px,$py}.b)]" info:
}
# The centre pixel of text cell (row, column) in 80-column mode.
cell_pixel() {
    picture_pixel "$1" $((($3 - 1) * 8 + 4)) $((($2 - 1) * 14 + 7))
}

# Waits up to $1 tenths of a second for the program to end; true when it has.
wait_for_exit() {
    local i
    for ((i = 0; i < $1; i++)); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    ! kill -0 "$pid" 2>/dev/null
}

# Ends the program from the main menu with ESC. The closing screen waits for one more key
# (any key but W or T ends it); typed-ahead keys are kept, so that key follows at once.
end_from_main_menu() {
    xdotool key Escape space
    wait_for_exit 50 || { kill "$pid"; fail "the program did not end after ESC"; }
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status after ESC, expected 0"
}

# True when the main menu is on screen: blue panel, cyan frame, white box edge, black margin.
shows_main_menu() {
    local shot=$1
    [ "$(cell_pixel "$shot" 12 12)" = "0,0,170" ] &&
        [ "$(cell_pixel "$shot" 12 9)" = "0,170,170" ] &&
        [ "$(cell_pixel "$shot" 12 17)" = "255,255,255" ] &&
        [ "$(cell_pixel "$shot" 12 3)" = "0,0,0" ]
}

# Presses keys until the main menu shows (the opening screens each take one key).
reach_main_menu() {
    local i
    for ((i = 0; i < 8; i++)); do
        sleep 0.3
        window_shot "$work/shot.png"
        shows_main_menu "$work/shot.png" && return 0
        xdotool key space
    done
    fail "the main menu did not appear"
}

# From the details form of a new recording on to move entry: the five answers (two players,
# a date, a winner, HANDICAP stones, none unless given) typed with DELAY ms a key, then the
# confirmation and the two instruction screens, and PAUSE seconds for move entry to show.
answer_details_to_move_entry() {
    local delay=$1 pause=$2 handicap=${3:-0} answer
    for answer in Alice Bob "May 1, 2026" Black "$handicap"; do
        xdotool type --delay "$delay" "$answer"
        xdotool key Return
    done
    sleep 0.2
    xdotool key x
    sleep 0.2
    xdotool key y
    sleep 0.2
    xdotool key z
    sleep "$pause"
}

# The program's message box on the screen, if any: a dialog window named "kifuban" (SDL gives
# the name in a type of its own, which xdotool's search cannot read).
message_box() {
    local w
    for w in $(xwininfo -root -children 2>/dev/null | awk '/"kifuban"/ { print $1 }'); do
        if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG &&
            xwininfo -id "$w" 2>/dev/null | grep -q IsViewable; then
            echo "$w"
            return
        fi
    done
}

# Waits up to ten seconds for the message box that a failure shows when standard error is
# no terminal (as in these scripts), and answers it with Enter; false when none came.
answer_message_box() {
    local i box=""
    for ((i = 0; i < 100; i++)); do
        box=$(message_box)
        [ -n "$box" ] && break
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    [ -n "$box" ] || return 1
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return
}
