#!/bin/bash
# Hard kills: a scripted recording in the real window under Xvfb, killed with SIGKILL at
# random moments, $KIFUBAN_KILLS times (50 unless set), each from an empty folder. After each
# kill the index and the game file hold exactly what had been entered: while the details form
# is open, no game at all (or the new index record and an empty game file, once the form is
# stored); during move entry, the index record and every stone the program had taken, in
# whole records; and the headless replay of the game reaches its last record. The seed of
# the moments is printed; KIFUBAN_KILL_SEED=N replays them.
# Usage: hard_kills.sh BUILD_DIR SOURCE_DIR   (exit 77: Xvfb or the X tools are missing)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
start_script "$0" "$@"
export SDL_AUDIODRIVER=dummy
kills=${KIFUBAN_KILLS:-50}
seed=${KIFUBAN_KILL_SEED:-$(date +%s)}
RANDOM=$seed
echo "hard kills: $kills, seed $seed (KIFUBAN_KILL_SEED=$seed replays them)"

# Ten stones along row 9 from column 10 on, Black first: the records they make.
expected_record() { # entry number from 0
    local colour=B
    [ $(($1 % 2)) -eq 1 ] && colour=W
    printf '%s%02d09\r\n' "$colour" $((10 + $1))
}
enter_stone() { # entry number from 0
    if [ "$1" -eq 0 ]; then xdotool key Return; else xdotool key Right Return; fi
}
records_in() { # the number of whole records of the game file
    local size=0
    [ -f "$1" ] && size=$(stat -c %s "$1")
    echo $((size / 7))
}

in_form=0 in_entry=0 max_stones=0 kept=""
for ((k = 1; k <= kills; k++)); do
    rm -f "$work"/*.GAM "$work/err.txt"
    start_kifuban
    reach_main_menu
    xdotool key 3
    sleep 0.3
    game="$work/UGAME1.GAM"
    phase=entry
    if [ $((RANDOM % 6)) -eq 0 ]; then
        # Killed in the details form, after some of its keys.
        phase=form
        keys=$((RANDOM % 8))
        for answer in Alice Bob "May 1, 2026" Black 0; do
            [ "$keys" -gt 0 ] || break
            xdotool type --delay 10 "$answer"
            xdotool key Return
            keys=$((keys - 1))
        done
        sleep "0.$((RANDOM % 3))"
    else
        answer_details_to_move_entry 10 0.3
        # Some stones the program is known to have taken, then some more sent without
        # waiting, then the kill at a random moment.
        taken=$((RANDOM % 9))
        more=$((RANDOM % 3))
        for ((s = 0; s < taken; s++)); do
            enter_stone "$s"
            for ((t = 0; t < 50; t++)); do
                [ "$(records_in "$game")" -gt "$s" ] && break
                sleep 0.05
            done
        done
        for ((s = taken; s < taken + more; s++)); do
            enter_stone "$s"
        done
        sleep "0.0$((RANDOM % 10))"
    fi
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null

    what="kill $k (seed $seed, $phase)"
    index=""
    [ -f "$work/UFILE.GAM" ] && index=$(head -c 11 "$work/UFILE.GAM" | tr -d '\0')
    if [ -f "$work/UFILE.GAM" ]; then
        size=$(stat -c %s "$work/UFILE.GAM")
        [ $((size % 49)) -eq 0 ] && [ "$size" -le 686 ] || fail "$what: UFILE.GAM is $size bytes"
    fi
    if [ "$phase" = form ]; then
        in_form=$((in_form + 1))
        if [ -n "$index" ]; then
            [ "$index" = "Alice      " ] || fail "$what: the index lists '$index'"
        fi
        [ ! -s "$game" ] || fail "$what: a game file with records before move entry"
        continue
    fi
    in_entry=$((in_entry + 1))
    [ "$index" = "Alice      " ] || fail "$what: the index lists '$index', expected Alice"
    [ -f "$game" ] || fail "$what: no UGAME1.GAM"
    size=$(stat -c %s "$game")
    [ $((size % 7)) -eq 0 ] || fail "$what: UGAME1.GAM is $size bytes, not whole records"
    n=$((size / 7))
    [ "$n" -ge "$taken" ] && [ "$n" -le $((taken + more)) ] ||
        fail "$what: $n records after $taken stones taken and $more more sent"
    want=$(for ((s = 0; s < n; s++)); do expected_record "$s"; done | od -An -tx1)
    [ "$(od -An -tx1 "$game")" = "$want" ] || fail "$what: UGAME1.GAM is not the $n stones entered"
    [ "$n" -gt "$max_stones" ] && max_stones=$n
    kept="$kept $n"
    [ "$n" -gt 0 ] || continue
    # The replay reaches the last stone and then ends.
    replay=$(mktemp -d)
    plus=$(printf '+%.0s' $(seq 1 "$n"))
    "$build/kifuban-headless" --dir "$work" --out "$replay" \
        --keys "<ENTER><ENTER><ENTER>21$plus<SNAP:after>" 2>"$work/err.txt"
    grep -q -- "-- Result --" "$replay/after.txt" || { rm -rf "$replay"; fail "$what: the replay of $n stones does not reach its end"; }
    rm -rf "$replay"
done
echo "stones kept at the kills in move entry (count x stones):$(echo "$kept" | tr ' ' '\n' | sed '/^$/d' | sort -n | uniq -c | awk '{printf " %sx%s", $1, $2}')"
echo "PASS: $kills hard kills ($in_form in the details form, $in_entry in move entry, up to $max_stones stones kept): every one left the index and the game file exactly as entered"
