#!/bin/bash
# Hard kills: a scripted recording in the real window under Xvfb, killed with SIGKILL at
# random moments, $KIFUBAN_KILLS times (50 unless set). About half of the kills start from an
# empty folder, the others from a folder with two games, a longer older game left in the
# free slot and the temporary file of an import cut short; about one in three recordings
# has handicap stones. The entries include a stone taken back with "-" and an erase taken
# back. After each kill the folder holds exactly what had been entered: while the details
# form is open, the folder as it was; during move entry, the index lists the new game and
# its file holds the entries the program had taken (and at most the few sent after them),
# in whole records, never a record taken back and never the older game's; the other games
# are untouched, the left temporary file is gone, and the headless replay of the game
# reaches its last stone. The kills run in several X servers at once ($KIFUBAN_KILL_WORKERS,
# as many as there are cores up to 12). The seed of the moments is printed;
# KIFUBAN_KILL_SEED=N replays them, whatever the number of workers.
# Usage: hard_kills.sh BUILD_DIR SOURCE_DIR   (exit 77: Xvfb or the X tools are missing)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
export SDL_AUDIODRIVER=dummy

# The entries after move entry starts: the keys of each, and the records the game then has,
# X and Y for the colours (Black and White, or White and Black after handicap stones).
step_keys=("" "Return" "Right Return" "minus" "Return" "Right Return" "e" "minus"
    "Down Return" "Right Return" "Right Return")
step_records=(""
    "X1009"
    "X1009 Y1109"
    "X1009"                              # the white stone taken back
    "X1009 Y1109"
    "X1009 Y1109 X1209"
    "X1009 Y1109 X1209 E1209"
    "X1009 Y1109 X1209"                  # the erase taken back
    "X1009 Y1109 X1209 Y1210"
    "X1009 Y1109 X1209 Y1210 X1310"
    "X1009 Y1109 X1209 Y1210 X1310 Y1410")
steps=$((${#step_records[@]} - 1))
handicap_records=("" "" "H1604 H0416" "H1604 H0416 H1616" "H1604 H0416 H1616 H0404")

# The bytes of the game after step $1 with $2 handicap stones, as od prints them.
expected_bytes() {
    local x=B y=W record
    [ "$2" -gt 0 ] && x=W y=B
    for record in ${handicap_records[$2]} ${step_records[$1]}; do
        record=${record/X/$x}
        printf '%s\r\n' "${record/Y/$y}"
    done | od -An -tx1
}
moves_after() { # the stones of the game after step $1 (the replay's "+" presses)
    local record n=0
    for record in ${step_records[$1]}; do
        [ "${record:0:1}" != E ] && n=$((n + 1))
    done
    echo "$n"
}
bytes_of() { [ -f "$1" ] && od -An -tx1 "$1"; }

old_game() { printf 'B1604\r\nW0416\r\nB1616\r\n99   \r\n'; }
left_game() { # longer than any game the kills leave
    printf 'B0101\r\nW0202\r\nB0303\r\nW0404\r\nB0505\r\nW0606\r\nB0707\r\nW0808\r\n'
    printf 'B0909\r\nW1010\r\nB1111\r\nW1212\r\nB1313\r\nW1414\r\nB1515\r\nW1616\r\n99   \r\n'
}
index_record() { printf '%-11.11s%-11.11s%-13.13s%-14.14s' "$1" "$2" "$3" "$4"; }
old_index=$(index_record Kuro Shiro 1846 B+2)$(index_record Ota Yuzo 1930 W+R)

# One kill, number $1, in the X server of this worker; prints one RESULT line, or FAIL.
one_kill() {
    local k=$1
    RANDOM=$((seed * 1000 + k))
    rm -rf "$work"/*
    local kind=$((RANDOM % 2)) slot=1 handicap=0
    if [ "$kind" -eq 1 ]; then
        # Two games; the free slot 3 holds an older, longer game, and an import cut short
        # left its temporary file an hour ago.
        slot=3
        printf '%s' "$old_index" >"$work/UFILE.GAM"
        old_game >"$work/UGAME1.GAM"
        old_game >"$work/UGAME2.GAM"
        left_game >"$work/UGAME3.GAM"
        left_game | head -c 10 >"$work/UGAME3.GAM.Ab12Cd"
        touch -d '1 hour ago' "$work/UGAME3.GAM.Ab12Cd"
    fi
    [ $((RANDOM % 3)) -eq 0 ] && handicap=$((2 + RANDOM % 3))
    local game="$work/UGAME$slot.GAM"
    start_kifuban
    reach_main_menu
    xdotool key 3
    sleep 0.3
    local phase=entry taken=0 more=0 s t
    if [ $((RANDOM % 6)) -eq 0 ]; then
        # Killed in the details form, after some of its keys.
        phase=form
        local keys=$((RANDOM % 8)) answer
        for answer in Alice Bob "May 1, 2026" Black "$handicap"; do
            [ "$keys" -gt 0 ] || break
            xdotool type --delay 10 "$answer"
            xdotool key Return
            keys=$((keys - 1))
        done
        sleep "0.$((RANDOM % 3))"
    else
        answer_details_to_move_entry 10 0.3 "$handicap"
        # Move entry has started once the slot's file is cut and holds the handicap stones.
        local want
        want=$(expected_bytes 0 "$handicap")
        for ((t = 0; t < 100; t++)); do
            [ "$(bytes_of "$game")" = "$want" ] && break
            sleep 0.05
        done
        [ "$(bytes_of "$game")" = "$want" ] || fail "kill $k: move entry did not start"
        # Some entries the program is known to have taken, then some more sent without
        # waiting, then the kill at a random moment.
        taken=$((RANDOM % (steps + 1)))
        more=$((RANDOM % 3))
        [ $((taken + more)) -gt "$steps" ] && more=$((steps - taken))
        for ((s = 1; s <= taken; s++)); do
            # shellcheck disable=SC2086
            xdotool key ${step_keys[$s]}
            want=$(expected_bytes "$s" "$handicap")
            for ((t = 0; t < 50; t++)); do
                [ "$(bytes_of "$game")" = "$want" ] && break
                sleep 0.05
            done
        done
        for ((s = taken + 1; s <= taken + more; s++)); do
            # shellcheck disable=SC2086
            xdotool key ${step_keys[$s]}
        done
        sleep "0.0$((RANDOM % 10))"
    fi
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null

    local what="kill $k (seed $seed, $phase, folder $kind, handicap $handicap)"
    [ -f "$work/UGAME3.GAM.Ab12Cd" ] && fail "$what: the left temporary file is still there"
    if [ "$kind" -eq 1 ]; then
        [ "$(head -c 98 "$work/UFILE.GAM")" = "$old_index" ] || fail "$what: slots 1 and 2 changed"
        [ "$(bytes_of "$work/UGAME1.GAM")" = "$(old_game | od -An -tx1)" ] &&
            [ "$(bytes_of "$work/UGAME2.GAM")" = "$(old_game | od -An -tx1)" ] ||
            fail "$what: UGAME1.GAM or UGAME2.GAM changed"
    fi
    local size=0 listed=""
    if [ -f "$work/UFILE.GAM" ]; then
        size=$(stat -c %s "$work/UFILE.GAM")
        [ $((size % 49)) -eq 0 ] && [ "$size" -le 686 ] || fail "$what: UFILE.GAM is $size bytes"
        listed=$(tail -c +$(((slot - 1) * 49 + 1)) "$work/UFILE.GAM" | head -c 11 | tr -d '\0')
    fi
    if [ "$phase" = form ]; then
        [ -z "$listed" ] || fail "$what: the index lists '$listed' before the form was done"
        if [ "$kind" -eq 1 ]; then
            [ "$(bytes_of "$game")" = "$(left_game | od -An -tx1)" ] ||
                fail "$what: the free slot's file changed"
        else
            [ ! -s "$game" ] || fail "$what: a game file with records before move entry"
        fi
        echo "RESULT $k form"
        return 0
    fi
    [ "$listed" = "Alice      " ] || fail "$what: the index lists '$listed' in slot $slot, expected Alice"
    [ "$size" -eq $((slot * 49)) ] || fail "$what: UFILE.GAM is $size bytes for $slot slots"
    [ -f "$game" ] || fail "$what: no UGAME$slot.GAM"
    local found j kept=-1
    found=$(bytes_of "$game")
    for ((j = taken; j <= taken + more; j++)); do
        [ "$found" = "$(expected_bytes "$j" "$handicap")" ] && kept=$j
    done
    [ "$kept" -ge 0 ] || fail "$what: UGAME$slot.GAM is not the game after $taken to $((taken + more)) entries:$(echo "$found" | tr -s ' \n' ' ')"
    # The replay reaches the last stone and then ends.
    local n
    n=$(moves_after "$kept")
    if [ "$n" -gt 0 ]; then
        local replay plus
        replay=$(mktemp -d)
        plus=$(printf '+%.0s' $(seq 1 "$n"))
        "$build/kifuban-headless" --dir "$work" --out "$replay" \
            --keys "<ENTER><ENTER><ENTER>2$slot$plus<SNAP:after>" 2>"$work/err.txt"
        grep -q -- "-- Result --" "$replay/after.txt" ||
            { rm -rf "$replay"; fail "$what: the replay of $n stones does not reach its end"; }
        rm -rf "$replay"
    fi
    echo "RESULT $k entry $kept $handicap $kind"
}

# A worker: its own X server, and every kill k with (k - 1) % workers == its number.
if [ "${1:-}" = --worker ]; then
    number=$2 workers=$3 seed=$4 kills=$5
    build=$(cd "$6" && pwd)
    work=$(mktemp -d)
    # The worker's own settings file: a user's settings (square pixels, say) must not move
    # the picture the checks look at.
    export XDG_CONFIG_HOME="$work/config"
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    # The server picks a free display itself: workers started at once never collide.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work" "$fifo"' EXIT
    display=""
    read -r -t 20 display <"$fifo"
    [ -n "$display" ] || fail "worker $number: Xvfb gave no display"
    export DISPLAY=":$display"
    for ((k = number + 1; k <= kills; k += workers)); do
        one_kill "$k"
    done
    exit 0
fi

require_x_tools
command -v Xvfb >/dev/null 2>&1 || { echo "SKIP: Xvfb is not installed"; exit 77; }
build=$(cd "$1" && pwd)
kills=${KIFUBAN_KILLS:-50}
seed=${KIFUBAN_KILL_SEED:-$(date +%s)}
cores=$(nproc 2>/dev/null || echo 1)
workers=${KIFUBAN_KILL_WORKERS:-$((cores < 12 ? cores : 12))}
[ "$workers" -gt "$kills" ] && workers=$kills
[ "$workers" -ge 1 ] || workers=1
echo "hard kills: $kills on $workers X servers, seed $seed (KIFUBAN_KILL_SEED=$seed replays them)"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
for ((w = 0; w < workers; w++)); do
    bash "$0" --worker "$w" "$workers" "$seed" "$kills" "$build" >"$logs/$w.txt" 2>&1 &
done
wait
if grep -h "^FAIL" "$logs"/*.txt; then
    grep -h -A3 "^FAIL" "$logs"/*.txt | grep "stderr" | head -5
    exit 1
fi
done_kills=$(cat "$logs"/*.txt | grep -c "^RESULT")
[ "$done_kills" -eq "$kills" ] || { cat "$logs"/*.txt | tail -20; echo "FAIL: $done_kills of $kills kills ran"; exit 1; }
in_form=$(cat "$logs"/*.txt | grep -c "^RESULT [0-9]* form")
entry=$(cat "$logs"/*.txt | grep "^RESULT [0-9]* entry")
in_entry=$(echo "$entry" | grep -c .)
with_handicap=$(echo "$entry" | awk '$5 > 0' | grep -c .)
with_old=$(echo "$entry" | awk '$6 == 1' | grep -c .)
echo "entries kept at the kills in move entry (count x entries):$(echo "$entry" | awk '{print $4}' | sort -n | uniq -c | awk '{printf " %sx%s", $1, $2}')"
echo "PASS: $kills hard kills ($in_form in the details form, $in_entry in move entry: $with_handicap with handicap stones, $with_old in a folder with older games and a left temporary file): every one left the folder exactly as entered"
