#!/bin/bash
# Figures of the real program under Xvfb that no in-process benchmark can give: time from
# start to the first frame on screen (the notice screen), CPU use while it waits for a key, resident memory.
# Usage: bench/measure_sdl.sh [BUILD_DIR] [IDLE_SECONDS]
# Needs xvfb-run, xdotool, ImageMagick and python3 (which reads the screen through libX11
# every millisecond to see the first frame).
set -u
if [ "${1:-}" != "--in-xvfb" ]; then
    for tool in xvfb-run xdotool import convert python3; do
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

# The notice screen's first text row in the first window: 933 x 700, centred on the
# 1024 x 768 screen (no window manager moves it); its letters are green.
first_line() {
    echo "45 978 $((34 + 7 * 700 / 350)) 0,170,0"
}

measure() {
    local label=$1 poller first
    rm -f "$work/ready" "$work/t0"
    # shellcheck disable=SC2046
    python3 "$here/first_frame.py" "$work" $(first_line) >"$work/first.txt" &
    poller=$!
    while [ ! -e "$work/ready" ]; do sleep 0.01; done
    echo "$(date +%s%N)" >"$work/t0.tmp" && mv "$work/t0.tmp" "$work/t0"
    (cd "$work" && exec "$build/kifuban" --dir "$work" >"$work/out.txt" 2>"$work/err.txt") &
    pid=$!
    wait "$poller" || { echo "$label: the first screen never appeared"; kill "$pid"; return 1; }
    first=$(cat "$work/first.txt")
    wid=$(xdotool search --onlyvisible --name '^kifuban$' | head -1)
    xdotool windowfocus --sync "$wid" 2>/dev/null
    reach_main_menu || { echo "$label: the main menu never appeared"; kill "$pid"; return 1; }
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
    awk -v label="$label" -v first="$first" -v d=$((ticks1 - ticks0)) \
        -v hz="$hz" -v s="$idle_seconds" -v rss="$rss" -v hwm="$hwm" -v threads="$threads" 'BEGIN {
        printf "%s:\n", label
        printf "  start to first frame on screen: %d ms\n", first
        printf "  CPU while waiting for a key (%d s, menu prompt blinking): %.2f %% of one core\n", s, 100 * d / hz / s
        printf "  resident memory: %.1f MB now, %.1f MB peak; %d threads\n", rss / 1024, hwm / 1024, threads
    }'
}

start_ms=$(now_ms)
"$build/kifuban" --version >/dev/null
echo "process start and exit (kifuban --version): $(($(now_ms) - start_ms)) ms"
SDL_AUDIODRIVER=dummy measure "audio device open (SDL dummy driver)"
SDL_AUDIODRIVER=no-such-driver measure "no audio device (clock-driven tone schedule)"
