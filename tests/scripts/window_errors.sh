#!/bin/bash
# Failures a desktop user can see, in the real window under Xvfb. Started without a terminal
# on standard error (as from a file manager), the program shows each failure before, instead
# of or after its window in a message box too, with the same one line as standard error:
#  - an SGF game the converter refuses (a 9 x 9 board);
#  - a file that is not SGF at all (a PNG): "not an SGF file";
#  - an SGF file whose name holds escape sequences: shown as \x1B, never raw;
#  - a games folder that cannot be made;
#  - a fatal file error once the window is open (the index file is a folder).
# Started from a terminal, the same failure shows no box.
# The box's text is drawn, so the program's test seam KIFUBAN_TEST_MESSAGE_BOX_LOG tells it;
# the box's window itself must appear and take Enter.
# Usage: window_errors.sh BUILD_DIR SOURCE_DIR   (exit 77: Xvfb or the X tools are missing)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
start_script "$0" "$@"
export SDL_AUDIODRIVER=dummy
export KIFUBAN_TEST_MESSAGE_BOX_LOG="$work/box.txt"

printf '(;GM[1]SZ[9];B[cc])' >"$work/small.sgf"
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\xc3\x28' >"$work/picture.png"
printf '(;GM[1]SZ[13];B[cc])' >"$work/"$'bad\e[2J.sgf'
touch "$work/plain-file"
mkdir -p "$work/broken" "$work/broken/UFILE.GAM"
cp "$here/../../games/"PGAME*.GAM "$work/broken/" 2>/dev/null || true

# Runs kifuban with the arguments given, standard error into a file (no terminal), waits
# for its message box, checks that the box says the one line of standard error (which must
# contain $expect), presses Enter on it and wants status 1. $keys: keys for the program's
# own window first, if any.
expect_box() {
    local expect=$1 keys=$2 box line status
    shift 2
    rm -f "$work/box.txt"
    (cd "$work" && exec "$build/kifuban" "$@" >"$work/out.txt" 2>"$work/err.txt") &
    pid=$!
    if [ -n "$keys" ]; then
        wid=$(timeout 10 xdotool search --all --sync --onlyvisible --pid "$pid" --name '^kifuban$' 2>/dev/null | head -1)
        [ -n "$wid" ] || fail "no window for $*"
        xdotool windowfocus --sync "$wid" 2>/dev/null || true
        for key in $keys; do
            sleep 0.3
            xdotool key "$key"
        done
    fi
    # The box: a dialog window named kifuban (whose name xdotool's search cannot read, SDL
    # gives it in a type of its own).
    box=""
    for ((i = 0; i < 100; i++)); do
        box=$(message_box)
        [ -n "$box" ] && [ -s "$work/box.txt" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$box" ] || { kill "$pid" 2>/dev/null; fail "no message box for $* (stderr: $(cat "$work/err.txt"))"; }
    [ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "not one line on standard error for $*"
    line=$(cat "$work/err.txt")
    [ "$(cat "$work/box.txt")" = "$line" ] || fail "the box says '$(cat "$work/box.txt")', standard error '$line'"
    case "$line" in *"$expect"*) ;; *) fail "the line '$line' does not say '$expect'" ;; esac
    LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$work/err.txt" && fail "a control byte went out raw for $*"
    kill -0 "$pid" 2>/dev/null || fail "the program ended without waiting on its box ($*)"
    answer_message_box || fail "the box did not take Enter ($*)"
    wait_for_exit 50 || { kill "$pid"; fail "the program did not end once its box was answered ($*)"; }
    wait "$pid"
    status=$?
    [ "$status" -eq 1 ] || fail "status $status after the box for $*, expected 1"
    echo "box: $line"
    wid=""
}

wid=""
expect_box "$work/small.sgf:1:" "" --dir "$work" "$work/small.sgf"
expect_box "$work/picture.png: not an SGF file" "" --dir "$work" "$work/picture.png"
expect_box 'bad\x1B[2J.sgf:1:' "" --dir "$work" "$work/"$'bad\e[2J.sgf'
expect_box "kifuban: cannot make the games folder $work/plain-file/games" "" --dir "$work/plain-file/games"
expect_box "UFILE.GAM" "space space space" --dir "$work/broken"

# From a terminal: the line on it, no box, status 1 at once.
rm -f "$work/box.txt"
TERM=dumb timeout 20 script -qec "'$build/kifuban' --dir '$work' '$work/small.sgf'" /dev/null \
    >"$work/tty.txt" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "status $status from a terminal, expected 1 (output: $(cat "$work/tty.txt"))"
grep -q "small.sgf:1:" "$work/tty.txt" || fail "no line on the terminal: $(cat "$work/tty.txt")"
[ -e "$work/box.txt" ] && fail "a message box was shown although standard error is a terminal"
echo "PASS: without a terminal each failure shows its one line in a message box too; with one, none"
