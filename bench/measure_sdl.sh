#!/bin/bash
# Figures of the real program under Xvfb that no in-process benchmark can give: time from
# start to the first frame on screen (the notice screen), resident memory at that first
# screen, and how idle it is while it waits for a key: wake-ups (context switches of all its
# threads, voluntary and not) and CPU time of the whole process over IDLE_SECONDS, at the
# main menu (the prompt blinks, 3.75 toggles a second) and on a board screen (nothing
# blinks). Each is measured with the sound the machine has (SDL's own choice of driver;
# without a sound card or server that is no device at all), with SDL's dummy driver standing
# in for a device, and with SDL's disk driver (a device that is never closed).
# Last, the same idle figures of a bare X client (bench/x11_floor.cpp), the floor.
# Usage: bench/measure_sdl.sh [BUILD_DIR] [IDLE_SECONDS]
# Needs xvfb-run, xdotool, ImageMagick and python3 (which reads the screen through libX11
# every millisecond to see the first frame).
set -u
if [ "${1:-}" != "--in-xvfb" ]; then
    for tool in xvfb-run xdotool import convert python3; do
        command -v "$tool" >/dev/null || { echo "measure_sdl: $tool is not installed"; exit 77; }
    done
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --in-xvfb "${1:-build}" "${2:-20}"
fi
build=$(cd "$2" && pwd)
idle_seconds=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/../games/"*.GAM "$work/"
. "$here/../tests/scripts/lib/sdl_common.sh"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# "tid switches" for every thread of the process: its context switches, voluntary and not.
thread_switches() {
    local task
    for task in /proc/"$1"/task/*; do
        awk -v tid="${task##*/}" '
            /^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 }
            END { print tid, v + n }' "$task/status" 2>/dev/null
    done
}
# The process's CPU time in nanoseconds, from its CPU clock (far finer than the clock ticks
# of /proc/PID/stat, which cannot tell 0.05 % of a core over ten seconds).
cpu_ns() {
    python3 -c 'import sys, time; print(int(time.clock_gettime(((~int(sys.argv[1])) << 3) | 2) * 1e9))' "$1"
}
# CPU (% of a core) and wake-ups per second over idle_seconds: "cpu wakeups". Threads that
# began in between count from zero; one that ended in between is not counted.
idle_figures() {
    local t0 t1 c0 c1
    thread_switches "$pid" >"$work/switches0"
    c0=$(cpu_ns "$pid")
    t0=$(date +%s%N)
    sleep "$idle_seconds"
    thread_switches "$pid" >"$work/switches1"
    c1=$(cpu_ns "$pid")
    t1=$(date +%s%N)
    awk -v ns=$((t1 - t0)) -v cpu=$((c1 - c0)) '
        NR == FNR { before[$1] = $2; next }
        { total += $2 - before[$1] }
        END { printf "%.4f %.2f %.1f\n", 100 * cpu / ns, total / (ns / 1e9), cpu / 1000 / (ns / 1e9 * 3.75) }' "$work/switches0" "$work/switches1"
}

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
    # The notice screen, waiting for its key: what the first screen takes.
    sleep 1
    local first_rss
    first_rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
    wid=$(xdotool search --onlyvisible --name '^kifuban$' | head -1)
    xdotool windowfocus --sync "$wid" 2>/dev/null
    reach_main_menu || { echo "$label: the main menu never appeared"; kill "$pid"; return 1; }
    # Long enough for the cue of the last key to end and the sound device to settle.
    sleep 3
    local menu board
    menu=$(idle_figures)
    # The first stored game's board screen: graphics, nothing blinks.
    xdotool key 1
    sleep 1
    xdotool key 1
    sleep 3
    board=$(idle_figures)
    local rss hwm threads
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
    hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
    threads=$(awk '/^Threads/ { print $2 }' "/proc/$pid/status")
    xdotool windowfocus --sync "$wid" 2>/dev/null
    # From the board screen to the catalogue, then to the main menu.
    xdotool key Escape
    sleep 1
    xdotool key Escape
    sleep 1
    reach_main_menu
    end_from_main_menu
    local sound="a sound device opened"
    grep -q '^kifuban: no sound' "$work/err.txt" && sound="no sound device: $(grep '^kifuban: no sound' "$work/err.txt")"
    awk -v label="$label" -v first="$first" -v menu="$menu" -v board="$board" -v sound="$sound" \
        -v s="$idle_seconds" -v frss="$first_rss" -v rss="$rss" -v hwm="$hwm" -v threads="$threads" 'BEGIN {
        split(menu, m, " "); split(board, b, " ")
        printf "%s (%s):\n", label, sound
        printf "  start to first frame on screen: %d ms\n", first
        printf "  resident memory at the first screen: %.1f MB\n", frss / 1024
        printf "  waiting for a key at the main menu (%d s, prompt blinking): %.4f %% of one core (%.1f us a toggle), %.2f wake-ups a second\n", s, m[1], m[3], m[2]
        printf "  waiting for a key on the board screen (%d s, nothing blinks): %.4f %% of one core, %.2f wake-ups a second\n", s, b[1], b[2]
        printf "  on the board screen: resident memory %.1f MB, %.1f MB peak; %d threads\n", rss / 1024, hwm / 1024, threads
    }'
}

start_ms=$(now_ms)
"$build/kifuban" --version >/dev/null
echo "process start and exit (kifuban --version): $(($(now_ms) - start_ms)) ms"
unset SDL_AUDIODRIVER
measure "the machine's own sound"
SDL_AUDIODRIVER=dummy measure "SDL's dummy audio driver"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null measure "SDL's disk audio driver, into /dev/null"

# The floor: a bare X client woken as often as the prompt flips, doing nothing, then sending
# the prompt's rectangle as the program does. Above it, a toggle costs what is the program's.
if [ -x "$build/bench/kifuban-x11-floor" ]; then
    for mode in wake image; do
        "$build/bench/kifuban-x11-floor" "$mode" &
        pid=$!
        sleep 1
        read -r cpu wakeups per_toggle < <(idle_figures)
        kill "$pid"
        wait "$pid" 2>/dev/null
        printf 'a bare X client woken 3.75 times a second (%s, %d s): %.4f %% of one core (%.1f us a toggle), %.2f wake-ups a second\n' \
            "$([ "$mode" = wake ] && echo "nothing sent" || echo "the prompt's 25 x 28 pixels sent")" \
            "$idle_seconds" "$cpu" "$per_toggle" "$wakeups"
    done
fi
