#!/usr/bin/env bash
# The 18 stored games against an independent rules engine: GNU Go loads each public record
# and reports the final position and the capture counts; the game move file in games/,
# replayed record by record as the replay engine does (stones placed, "E" records erased),
# must give the same stones and exactly as many "E" records per colour.
# Arguments: build dir, source dir. Exit 77 (skip) without GNU Go or without the records.
set -euo pipefail
build=$1
src=$2
shared=${KIFUBAN_SHARED_DIR:-$src/../shared}
records=$shared/data/pro-games

gnugo=$(command -v gnugo || true)
[ -n "$gnugo" ] || { [ -x /usr/games/gnugo ] && gnugo=/usr/games/gnugo; }
if [ -z "$gnugo" ]; then
    echo "SKIP: gnugo is not installed"
    exit 77
fi
if [ ! -d "$records" ]; then
    echo "SKIP: no public game records in $records"
    exit 77
fi

# The final position and capture counts of a game move file, in GTP vertices:
# "black V V ...", "white V V ...", "captures B W".
replay_game_file() {
    tr -d '\r' <"$1" | awk '
        BEGIN { letters = "ABCDEFGHJKLMNOPQRST" }
        {
            kind = substr($0, 1, 1)
            if (kind == "9") exit
            c = substr($0, 2, 2) + 0; r = substr($0, 4, 2) + 0
            v = substr(letters, c, 1) (20 - r)
            if (kind == "B" || kind == "H") { at[v] = "B"; if (kind == "B") mover = "B" }
            else if (kind == "W") { at[v] = "W"; mover = "W" }
            else if (kind == "E") { delete at[v]; taken[mover]++ }
        }
        END {
            for (v in at) print (at[v] == "B" ? "black " : "white ") v
            printf "captures %d %d\n", taken["B"], taken["W"]
        }' | sort
}

# The same from GNU Go, loading the SGF record.
gnugo_position() {
    printf 'loadsgf %s\nlist_stones black\nlist_stones white\ncaptures black\ncaptures white\nquit\n' "$1" |
        "$gnugo" --mode gtp | awk '
            /^=/ { n++; sub(/^= ?/, ""); answer[n] = $0 }
            END {
                split(answer[2], b, " "); for (i in b) print "black " b[i]
                split(answer[3], w, " "); for (i in w) print "white " w[i]
                printf "captures %d %d\n", answer[4], answer[5]
            }' | sort
}

failed=0
checked=0
for key in 1 2 3 4 5 6 7 8 9 0 A B C D E F G H; do
    sgf=$records/PGAME$key.sgf
    gam=$src/games/PGAME$key.GAM
    if [ ! -f "$sgf" ]; then
        echo "SKIP: $sgf is missing"
        continue
    fi
    ours=$(replay_game_file "$gam")
    theirs=$(gnugo_position "$sgf")
    if [ "$ours" != "$theirs" ]; then
        echo "FAIL: PGAME$key: the game move file and GNU Go disagree"
        diff <(echo "$theirs") <(echo "$ours") | head -20 || true
        failed=1
    else
        echo "ok: PGAME$key: $(echo "$ours" | grep -c '^black') black, $(echo "$ours" | grep -c '^white') white, $(echo "$ours" | grep '^captures')"
    fi
    checked=$((checked + 1))
done
if [ "$checked" -eq 0 ]; then
    echo "SKIP: none of the records is present"
    exit 77
fi
exit $failed
