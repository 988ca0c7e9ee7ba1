#!/bin/bash
# Figures of the real program under Xvfb that no in-process benchmark can give: time from
# start to the first main-menu frame, CPU use while it waits for a key, resident memory.
# Usage: bench/measure_sdl.sh [BUILD_DIR] [IDLE_SECONDS]
# Needs xvfb-run, xdotool and ImageMagick. Start-up is timed by polling screenshots, so it
# is given as a range: the last poll that did not see the menu and the first that did.
set -u
if [ "${1:-}" != "--in-xvfb" ]; then
    for tool in xvfb-run xdotool import convert; do
        command -v "$tool" >/dev/null || { echo "measure_sdl: $tool is not installed"; exit 77; }
    done
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --in-xvfb "${1:-build}" "${2:-10}"
fi
build=$(cd "$2" && pwd)
idle_seconds=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/../tests/scripts/lib/sdl_common.sh"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

measure() {
    local label=$1 t0 before seen=0 wid_found
    t0=$(now_ms)
    (cd "$work" && exec "$build/kifuban" >"$work/out.txt" 2>"$work/err.txt") &
    pid=$!
    wid=""
    before=0
    for ((i = 0; i < 400; i++)); do
        local poll
        poll=$(($(now_ms) - t0))
        [ -n "$wid" ] || wid=$(xdotool search --onlyvisible --name '^kifuban$' 2>/dev/null | head -1)
        if [ -n "$wid" ] && import -window "$wid" "$work/shot.png" 2>/dev/null &&
            shows_main_menu "$work/shot.png"; then
            seen=$(($(now_ms) - t0))
            break
        fi
        before=$poll
    done
    [ "$seen" -gt 0 ] || { echo "$label: the menu never appeared"; kill "$pid"; return 1; }
    sleep 1
    local ticks0 ticks1 hz
    hz=$(getconf CLK_TCK)
    ticks0=$(cpu_ticks "$pid")
    sleep "$idle_seconds"
    ticks1=$(cpu_ticks "$pid")
    local rss hwm threads
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
    hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
    threads=$(awk '/^Threads/ { print $2 }' "/proc/$pid/status")
    xdotool windowfocus --sync "$wid" 2>/dev/null
    end_from_main_menu
    awk -v label="$label" -v before="$before" -v seen="$seen" -v d=$((ticks1 - ticks0)) \
        -v hz="$hz" -v s="$idle_seconds" -v rss="$rss" -v hwm="$hwm" -v threads="$threads" 'BEGIN {
        printf "%s:\n", label
        printf "  start to first menu frame: between %d and %d ms\n", before, seen
        printf "  CPU while waiting for a key (%d s, menu prompt blinking): %.2f %% of one core\n", s, 100 * d / hz / s
        printf "  resident memory: %.1f MB now, %.1f MB peak; %d threads\n", rss / 1024, hwm / 1024, threads
    }'
}

start_ms=$(now_ms)
"$build/kifuban" --version >/dev/null
echo "process start and exit (kifuban --version): $(($(now_ms) - start_ms)) ms"
SDL_AUDIODRIVER=dummy measure "audio device open (SDL dummy driver)"
SDL_AUDIODRIVER=no-such-driver measure "no audio device (clock-driven tone schedule)"
