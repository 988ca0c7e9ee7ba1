#!/bin/bash
# The settings in the real window:
#  - a broken settings file (an unknown setting, a bad value, a line without "=", a binary
#    file, a folder in its place) is reported in one line and the program starts and ends
#    as always, the file left as it was;
#  - on SDL's disk audio stream, --volume and the volume keys scale the tones' amplitude;
#    Ctrl+U silences the stream at once while the tones keep their time, and unmuting
#    sounds what comes next at the chosen volume; the keys never reach the screens;
#  - a setting changed with a key or an option is there at the next start;
#  - --scale integer (with square pixels and in the 4:3 shape) gives the expected picture
#    in windows of several sizes, every picture pixel a whole block of one palette colour.
# Usage: settings.sh BUILD_DIR SOURCE_DIR   (exit 77: Xvfb or the X tools are missing)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
xvfb_screen=2000x1500x24
start_script "$0" "$@"
measure="$build/tools/kifuban-audio-measure"
[ -x "$measure" ] || fail "$measure is not built"
conf="$XDG_CONFIG_HOME/kifuban/kifuban.conf"

# Starts build/kifuban with the given options, its games folder $work.
start_with() {
    (cd "$work" && exec "$build/kifuban" --dir "$work" "$@" >"$work/out.txt" 2>"$work/err.txt") &
    pid=$!
    wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^kifuban$' 2>/dev/null | head -1)
    [ -n "$wid" ] || fail "no kifuban window appeared"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
}

# --- broken settings files -------------------------------------------------------------------
export SDL_AUDIODRIVER=dummy
cases=(
    "unknown|volume = 70\ncolour = green\n|unknown setting 'colour'"
    "value|volume = loud\n|volume is 'loud', not a number from 0 to 100"
    "equals|volume 70\n|no '=' in 'volume 70'"
    "binary|\x00\x01\x7fELF\x02\x00\x00|not a text file"
    "folder||cannot read"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name content expected <<<"$entry"
    rm -rf "$XDG_CONFIG_HOME"
    mkdir -p "$XDG_CONFIG_HOME/kifuban"
    if [ "$name" = folder ]; then
        mkdir "$conf"
    else
        printf "$content" >"$conf"
    fi
    before=$(ls -l --time-style=full-iso "$conf" | md5sum)
    start_with
    reach_main_menu
    end_from_main_menu
    [ "$(grep -c . "$work/err.txt")" -eq 1 ] || fail "$name: expected one line on stderr"
    grep -qF "$conf" "$work/err.txt" && grep -qF "$expected" "$work/err.txt" ||
        fail "$name: the report does not name the file and '$expected'"
    [ "$(ls -l --time-style=full-iso "$conf" | md5sum)" = "$before" ] || fail "$name: the file was changed"
    echo "broken file ($name): $(cat "$work/err.txt")"
done
rm -rf "$XDG_CONFIG_HOME"

# --- volume and mute on the audio stream ------------------------------------------------------
# The tones of a capture, as "start_ms frequency_hz duration_ms peak".
tones() {
    "$measure" "$1" >"$work/tones.txt" || fail "cannot measure $1"
    cat "$work/tones.txt"
}
# The peaks of the refused-key buzzes in a capture: a full 100 Hz tone (~192 ms) followed by
# a full 37 Hz tone (~302 ms) gives "peak100 peak37" per line.
buzz_peaks() {
    tones "$1" | awk '
        function near(value, target) { return value >= 0.9 * target && value <= 1.1 * target }
        { s[NR] = $1; f[NR] = $2; d[NR] = $3; p[NR] = $4 }
        END { for (i = 1; i < NR; i++) if (near(f[i], 100) && near(d[i], 192.3) && near(f[i + 1], 37) && near(d[i + 1], 302.2)) print p[i], p[i + 1] }'
}

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio1.raw"
start_with --volume 50
reach_main_menu
grep -q "no sound" "$work/err.txt" && fail "the disk audio device did not open"
xdotool key x # a buzz at 50
sleep 0.8
xdotool key ctrl+minus # 40, and no "-" for the main menu (which would buzz)
sleep 0.3
xdotool key x # a buzz at 40
sleep 0.8
xdotool key ctrl+u # muted
sleep 0.2
xdotool key x x # two buzzes: the first silent, the second queued behind it
sleep 0.15
xdotool key ctrl+u # unmuted during the first, which lasts half a second
sleep 1.2
xdotool key ctrl+equal ctrl+KP_Add # 60
sleep 0.3
xdotool key x # a buzz at 60
sleep 0.8
end_from_main_menu
[ -s "$work/audio1.raw" ] || fail "no audio was written"
buzz_peaks "$work/audio1.raw" >"$work/peaks.txt"
mkdir -p "$build/script-output"
cp "$work/tones.txt" "$build/script-output/settings-tones.txt"
expected_peaks=$'3000 3000\n2400 2400\n2400 2400\n3600 3600'
[ "$(cat "$work/peaks.txt")" = "$expected_peaks" ] || {
    sed 's/^/  tone: /' "$work/tones.txt"
    fail "expected whole buzzes peaking at 3000, 2400, 2400 and 3600, found: $(tr '\n' ' ' <"$work/peaks.txt")"
}
# The muted buzz kept its time: what sounds of it is only its end, from the unmute on, at
# the chosen volume and running straight into the buzz queued behind it.
awk '
    function near(value, target) { return value >= 0.9 * target && value <= 1.1 * target }
    { s[NR] = $1; f[NR] = $2; d[NR] = $3; p[NR] = $4 }
    END {
        whole = 0
        for (i = 1; i < NR; i++) {
            if (!(near(f[i], 100) && near(d[i], 192.3) && near(f[i + 1], 37) && near(d[i + 1], 302.2))) continue
            if (++whole != 3) continue
            first = i
            # Next to each other: within an audio buffer (10.7 ms) and a half period of 37 Hz.
            for (j = i - 1; j >= 1 && s[first] - (s[j] + d[j]) < 16; j--) {
                if (p[j] != 2400) { printf "FAIL: the muted buzz sounded at peak %d\n", p[j]; exit 1 }
                first = j
            }
            if (first == i) { printf "FAIL: nothing of the muted buzz after the unmute: was it dropped?\n"; exit 1 }
            span = s[i] - s[first]
            if (span > 480) { printf "FAIL: the muted buzz sounded %.1f ms, from its start\n", span; exit 1 }
            printf "muted buzz: silent, then its last %.1f ms at the chosen volume after the unmute\n", span
            exit 0
        }
        printf "FAIL: no third buzz\n"; exit 1
    }' "$work/tones.txt" || { sed 's/^/  tone: /' "$work/tones.txt"; exit 1; }
grep -qx 'volume = 60' "$conf" && grep -qx 'mute = no' "$conf" ||
    { cat "$conf"; fail "the settings file does not keep volume 60, unmuted"; }

# The next start sounds at the volume the keys left; Ctrl+U there is kept too.
export SDL_DISKAUDIOFILE="$work/audio2.raw"
start_with
reach_main_menu
xdotool key x
sleep 0.8
xdotool key ctrl+u
sleep 0.3
xdotool key x
sleep 0.8
end_from_main_menu
[ "$(buzz_peaks "$work/audio2.raw")" = "3600 3600" ] ||
    { sed 's/^/  tone: /' "$work/tones.txt"; fail "the next start did not sound one buzz at volume 60"; }
grep -qx 'mute = yes' "$conf" || { cat "$conf"; fail "the settings file does not keep the mute"; }
grep -v "disk i/o audio driver\|Writing to file" "$work/err.txt" | grep -q . && fail "the program reported a problem"
echo "volume: 50, 40 and 60 heard at peaks 3000, 2400 and 3600; muted silent in time; kept for the next start"

# --- integer scaling --------------------------------------------------------------------------
export SDL_AUDIODRIVER=dummy
# The palette's colours as "r,g,b": a crisp picture has no other.
palette="0,0,0 0,0,170 0,170,0 0,170,170 170,0,0 170,0,170 170,85,0 170,170,170 85,85,85 85,85,255 85,255,85 85,255,255 255,85,85 255,85,255 255,255,85 255,255,255"
# The blue panel of the main menu in a screenshot, as "width height x y".
blue_box() {
    convert "$1" -fill black +opaque 'rgb(0,0,170)' -trim -format '%w %h %X %Y' info: | tr -d '+'
}
# Sizes the window, waits for the picture to be laid out again, and checks it: the blue
# panel's box scaled by the block (bx, by) from its box at 1 x 1, and only palette colours.
# size_and_check WIDTH HEIGHT BX BY PICTURE_X PICTURE_Y
size_and_check() {
    local width=$1 height=$2 bx=$3 by=$4 px=$5 py=$6 want got i colours
    # Wholly on the screen, so that the screenshot has all of it.
    xdotool windowmove --sync "$wid" 0 0 2>/dev/null || xdotool windowmove "$wid" 0 0
    xdotool windowsize --sync "$wid" "$width" "$height" 2>/dev/null || xdotool windowsize "$wid" "$width" "$height"
    want="$((unit_w * bx)) $((unit_h * by)) $((px + (unit_x - unit_px) * bx)) $((py + (unit_y - unit_py) * by))"
    for ((i = 0; i < 30; i++)); do
        sleep 0.1
        window_shot "$work/sized.png"
        got=$(blue_box "$work/sized.png")
        [ "$got" = "$want" ] && break
    done
    [ "$got" = "$want" ] || fail "${width}x${height}: the panel lies at $got, expected $want"
    colours=$(convert "$work/sized.png" -unique-colors -depth 8 txt:- | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p')
    for colour in $colours; do
        [[ " $palette " == *" $colour "* ]] || fail "${width}x${height}: colour $colour is no palette colour: the picture is blended"
    done
    echo "${width}x${height}: blocks ${bx}x${by}, picture at $px,$py, $(echo "$colours" | wc -w) palette colours"
}

# The colour of text cell (row, column) of the picture shown 1 x 1 at (30, 25).
unit_cell() {
    local x=$((30 + ($3 - 1) * 8 + 4)) y=$((25 + ($2 - 1) * 14 + 7))
    convert "$1" -format "%[fx:int(255*p{$x,$y}.r)],%[fx:int(255*p{$x,$y}.g)],%[fx:int(255*p{$x,$y}.b)]" info:
}
# In a 700 x 400 window the picture lies 1 x 1 at (30, 25): the opening screens are passed
# there, as reach_main_menu passes them in the 4:3 shape.
reach_main_menu_unit() {
    local i w h
    xdotool windowsize --sync "$wid" 700 400 2>/dev/null || xdotool windowsize "$wid" 700 400
    for ((i = 0; i < 12; i++)); do
        sleep 0.3
        window_shot "$work/unit.png"
        read -r w h < <(convert "$work/unit.png" -format '%w %h' info:)
        if [ "$w $h" = "700 400" ] && [ "$(unit_cell "$work/unit.png" 12 12)" = "0,0,170" ] &&
            [ "$(unit_cell "$work/unit.png" 12 9)" = "0,170,170" ] &&
            [ "$(unit_cell "$work/unit.png" 12 17)" = "255,255,255" ]; then
            return 0
        fi
        [ "$w $h" = "700 400" ] && xdotool key space
    done
    fail "the main menu did not appear 1 x 1 in a 700x400 window"
}

start_with --scale integer --aspect square
reach_main_menu_unit
read -r unit_w unit_h unit_x unit_y < <(blue_box "$work/unit.png")
unit_px=30 unit_py=25
echo "700x400: the panel is ${unit_w}x${unit_h} at $unit_x,$unit_y"
size_and_check 1300 720 2 2 10 10
size_and_check 1940 1100 3 3 10 25
size_and_check 1000 1000 1 1 180 325
end_from_main_menu
grep -qx 'aspect = square' "$conf" && grep -qx 'scale = integer' "$conf" ||
    { cat "$conf"; fail "the options were not kept"; }

# The 4:3 shape again, integer scaling kept from the file: 2 x 3 and 3 x 4 blocks.
start_with --aspect 4:3
reach_main_menu_unit
size_and_check 1300 1060 2 3 10 5
size_and_check 1960 1190 2 3 340 70
size_and_check 1930 1400 3 4 5 0
end_from_main_menu
grep -qx 'aspect = 4:3' "$conf" && grep -qx 'scale = integer' "$conf" ||
    { cat "$conf"; fail "the settings file lost the scaling or the shape"; }

echo "PASS: broken settings files reported in one line each; volume, mute and their keeping; integer scaling in several windows, crisp"
