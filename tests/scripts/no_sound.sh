#!/bin/bash
# Without a sound device the program says so in one line of its own and nothing else: the
# sound library's own complaints stay off stderr. The device asked for is ALSA's card 99,
# which no machine has; the program runs on, in silence, and ends normally. Once the cues
# have ended nothing of the sound library is left running: ALSA's hot-plug watch, a thread
# that wakes ten times a second, is gone with it.
# Usage: no_sound.sh BUILD_DIR SOURCE_DIR   (exit 77: Xvfb or the X tools are missing)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
start_script "$0" "$@"

export SDL_AUDIODRIVER=alsa AUDIODEV=hw:99
start_kifuban
reach_main_menu
xdotool key x
sleep 0.3
# The refused key's buzz lasts half a second; then SDL's audio is shut down.
threads=0
for ((i = 0; i < 30; i++)); do
    threads=$(awk '/^Threads/ { print $2 }' "/proc/$pid/status")
    [ "$threads" -eq 1 ] && break
    sleep 0.1
done
[ "$threads" -eq 1 ] || fail "$threads threads at the main menu after the cues, expected 1"
end_from_main_menu
lines=$(wc -l <"$work/err.txt")
[ "$lines" -eq 1 ] || fail "$lines lines on stderr, expected one note"
grep -q '^kifuban: no sound' "$work/err.txt" || fail "the note is not the program's own"
echo "PASS: no sound device: one thread, one note, $(cat "$work/err.txt")"
