#!/bin/bash
# The real audio stream: SDL's disk driver writes what the tone player sends to the device
# (s16 mono 48000 Hz) into a file, and kifuban-audio-measure finds the tones in it by zero
# crossings. A refused key at the main menu must sound 100 Hz for about 192 ms, then 37 Hz
# for about 302 ms (10 % tolerance; the measure is good to one half-period). Alt+Enter is a
# window key and must not reach the program, so it adds no second buzz.
#
# The disk driver paces itself with a sleep of one buffer's length (rounded down to whole
# milliseconds) per buffer, so the file runs a little faster than the wall clock: silences
# between cues in the file are not to scale, but every tone's length in samples is exact,
# as the player counts samples, not time.
# Usage: audio.sh BUILD_DIR SOURCE_DIR   (exit 77: Xvfb or the X tools are missing)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
start_script "$0" "$@"
measure="$build/tools/kifuban-audio-measure"
[ -x "$measure" ] || fail "$measure is not built"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
start_kifuban
reach_main_menu
grep -q "no sound" "$work/err.txt" && fail "the disk audio device did not open"
xdotool key x
sleep 0.2
xdotool key alt+Return
sleep 1
end_from_main_menu

[ -s "$work/audio.raw" ] || fail "no audio was written"
"$measure" "$work/audio.raw" >"$work/tones.txt" || fail "cannot measure the capture"
mkdir -p "$build/script-output"
cp "$work/tones.txt" "$build/script-output/audio-tones.txt"

# start_ms frequency_hz duration_ms per tone.
awk '
    function near(value, target) { return value >= 0.9 * target && value <= 1.1 * target }
    { f[NR] = $2; d[NR] = $3 }
    END {
        buzzes = 0
        for (i = 1; i < NR; i++) {
            if (near(f[i], 100) && near(d[i], 192.3)) {
                if (!(near(f[i + 1], 37) && near(d[i + 1], 302.2))) {
                    printf "FAIL: after 100 Hz for %.1f ms came %.1f Hz for %.1f ms\n", d[i], f[i + 1], d[i + 1]
                    exit 1
                }
                printf "buzz: 100 Hz for %.1f ms, then %.1f Hz for %.1f ms\n", d[i], f[i + 1], d[i + 1]
                buzzes++
            }
        }
        if (buzzes != 1) { printf "FAIL: %d refused-key buzzes found, expected 1\n", buzzes; exit 1 }
    }' "$work/tones.txt" || { sed 's/^/  tone: /' "$work/tones.txt"; exit 1; }
echo "PASS: the refused key sounded as it should"
