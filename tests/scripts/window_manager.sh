#!/bin/bash
# The real window under a window manager (openbox) in Xvfb:
#  - closed from outside (xdotool windowclose destroys it) twenty times, twenty programs at
#    once: each ends within a second with status 0 and no report;
#  - its connection to the X server killed (xdotool windowkill, as xkill does) twenty times
#    the same way: each ends with status 0 and no report of the X library;
#  - in move entry, after a stone: the same two ends keep the recording's files whole, the
#    stone's record included.
# Usage: window_manager.sh BUILD_DIR SOURCE_DIR   (exit 77: Xvfb, the X tools or openbox are
# missing)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
if [ "${1:-}" != "--in-xvfb" ] && ! command -v openbox >/dev/null 2>&1; then
    echo "SKIP: openbox is not installed"
    exit 77
fi
start_script "$0" "$@"
src=$(cd "$3" && pwd)
export SDL_AUDIODRIVER=dummy

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT
# The window manager is up once it names its check window on the root.
for ((i = 0; i < 50; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"

# A program ends within a second. In the sanitizer build each one also checks its memory for
# leaks as it ends, which takes a good part of a second of CPU: twenty at once on two cores
# take several seconds, so there the limit only tells an end from a hang.
limit_ms=1000
limit_text="a second"
if grep -qs '^KIFUBAN_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    limit_ms=15000
    limit_text="15 seconds (sanitizer build)"
fi

# Twenty programs at once, each in its own folder; each window is ended with the xdotool
# command $1 as soon as it shows; then every program must be gone within a second with
# status 0 and nothing on standard error.
end_twenty() {
    local action=$1 n pids=() wids=() w deadline status
    for ((n = 0; n < 20; n++)); do
        mkdir -p "$work/$action$n"
        (cd "$work/$action$n" && exec "$build/kifuban" --dir . >out.txt 2>err.txt) &
        pids+=($!)
    done
    for ((n = 0; n < 20; n++)); do
        w=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "${pids[n]}" --name '^kifuban$' 2>/dev/null | head -1)
        [ -n "$w" ] || fail "no window for program $n ($action)"
        wids+=("$w")
    done
    for ((n = 0; n < 20; n++)); do
        xdotool "$action" "${wids[n]}" 2>/dev/null
    done
    deadline=$(($(date +%s%N) + limit_ms * 1000000))
    for ((n = 0; n < 20; n++)); do
        while kill -0 "${pids[n]}" 2>/dev/null && [ "$(date +%s%N)" -lt "$deadline" ]; do
            sleep 0.05
        done
    done
    for ((n = 0; n < 20; n++)); do
        if kill -0 "${pids[n]}" 2>/dev/null; then
            kill -KILL "${pids[@]}" 2>/dev/null
            fail "program $n still runs $limit_text after $action"
        fi
        wait "${pids[n]}"
        status=$?
        [ "$status" -eq 0 ] || fail "program $n ended with status $status after $action"
        [ -s "$work/$action$n/err.txt" ] &&
            fail "program $n reported after $action: $(head -c 300 "$work/$action$n/err.txt")"
    done
    echo "$action: twenty windows, twenty programs ended at once with status 0, no report"
}
end_twenty windowclose
end_twenty windowkill

# In move entry with one stone placed: the index names the game, and the game file holds
# the black stone at column 10, row 9, whichever way the window went.
for action in windowclose windowkill; do
    rm -f "$work"/UFILE.GAM "$work"/UGAME*.GAM "$work/err.txt"
    start_kifuban
    reach_main_menu
    xdotool key 3
    sleep 0.3
    answer_details_to_move_entry 20 0.5
    xdotool key Return
    # The stone's record is on the disk before the next key is read.
    for ((i = 0; i < 30; i++)); do
        [ "$(head -c 5 "$work/UGAME1.GAM" 2>/dev/null)" = B1009 ] && break
        sleep 0.1
    done
    xdotool "$action" "$wid"
    wait_for_exit $((limit_ms / 100)) || { kill -KILL "$pid"; fail "the recorder went on after $action"; }
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "status $status after $action in move entry"
    [ -s "$work/err.txt" ] && fail "a report after $action in move entry"
    [ "$(head -c 5 "$work/UGAME1.GAM")" = B1009 ] || fail "the stone's record is not in UGAME1.GAM ($action)"
    [ "$(head -c 5 "$work/UFILE.GAM")" = Alice ] || fail "the index does not name the game ($action)"
    echo "$action in move entry: status 0, the stone's record kept"
done
echo "PASS: under a window manager a window closed or killed from outside ends the program at once"
