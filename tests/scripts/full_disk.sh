#!/bin/bash
# A disk that fills up during a recording, for real: a file size limit, and a tmpfs of two
# pages (one for UFILE.GAM, one for the game). The 586th record is the first that does not
# fit, and only its first byte gets onto the file: the program must cut that byte off again,
# stop with one line that says so, and leave 585 whole records that check and replay.
# The tmpfs part needs the right to mount (root); it is left out, with a note, without it.
# Usage: full_disk.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
work=$(mktemp -d)
mounted=""
cleanup() {
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# To move entry, then 600 stones on one point: the recorder does not look at what is there.
keys="<ENTER><ENTER><ENTER>3Alice<ENTER>Bob<ENTER><ENTER><ENTER>0<ENTER>xyz"
keys="$keys$(printf '<ENTER>%.0s' $(seq 1 600))9"
want="kifuban: UGAME1.GAM: cannot write: %s; the part of the record written was cut off again"

record_until_full() { # folder, reason expected, how the program is started (a function)
    local games=$1 reason=$2 start=$3 status
    mkdir -p "$games/out"
    $start "$games"
    status=$?
    [ "$status" -eq 1 ] || fail "$reason: exit status $status, expected 1"
    [ "$(head -1 "$games/err.txt")" = "$(printf "$want" "$reason")" ] ||
        fail "$reason: the report is '$(head -1 "$games/err.txt")'"
    local size
    size=$(stat -c %s "$games/UGAME1.GAM")
    [ "$size" -eq $((585 * 7)) ] || fail "$reason: UGAME1.GAM is $size bytes, not 585 records"
    [ "$(head -c 11 "$games/UFILE.GAM")" = "Alice      " ] || fail "$reason: the game is not listed"
    # Every record the one entered, and nothing else.
    local other
    other=$(od -An -c -w7 -v "$games/UGAME1.GAM" | sort -u | wc -l)
    [ "$other" -le 2 ] || fail "$reason: records other than the stones entered"
    # The checker finds the stones on one point and the missing end record, as entered, and
    # nothing else: no record torn.
    local check
    check=$(cd "$games" && "$build/kifuban-sgf" check UGAME1.GAM |
        grep -v -e 'on an occupied point, column 10, row 9$' -e 'record 585: the file ends without an end record')
    [ -z "$check" ] || fail "$reason: check says: $(echo "$check" | head -3)"
    # The replay of the game reaches its last stone, and then its end.
    rm -rf "$games/out" && mkdir -p "$games/out"
    "$build/kifuban-headless" --dir "$games" --out "$games/out" \
        --keys "<ENTER><ENTER><ENTER>21$(printf '+%.0s' $(seq 1 585))<SNAP:last>+<SNAP:after>" \
        2>"$games/replay-err.txt"
    grep -q "Next Move = 586" "$games/out/last.txt" || fail "$reason: the replay does not reach stone 585"
    grep -q -- "-- Result --" "$games/out/after.txt" || fail "$reason: the replay does not end after it"
}

limited() { # the file size limit: 4 blocks of 1024 bytes; its signal ignored, so write fails
    (
        trap '' XFSZ
        ulimit -f 4
        exec "$build/kifuban-headless" --dir "$1" --out "$1/out" --keys "$keys" 2>"$1/err.txt"
    )
}
mkdir "$work/limit"
record_until_full "$work/limit" "File too large" limited
echo "a file size limit: 585 whole records, the torn 586th cut off"

headless() {
    "$build/kifuban-headless" --dir "$1" --out "$work/tmpfs-out" --keys "$keys" 2>"$work/tmpfs-err.txt"
    local status=$?
    cp "$work/tmpfs-err.txt" "$1/err.txt" 2>/dev/null
    return $status
}
mkdir "$work/tmpfs"
if mount -t tmpfs -o size=8k,nr_inodes=16 tmpfs "$work/tmpfs" 2>/dev/null; then
    mounted="$work/tmpfs"
    mkdir -p "$work/tmpfs-out"
    record_until_full_tmpfs() {
        local status
        headless "$work/tmpfs"
        status=$?
        [ "$status" -eq 1 ] || fail "tmpfs: exit status $status, expected 1"
        [ "$(head -1 "$work/tmpfs-err.txt")" = "$(printf "$want" "No space left on device")" ] ||
            fail "tmpfs: the report is '$(head -1 "$work/tmpfs-err.txt")'"
        # Checked outside the full disk, which has no room for the checks' own files.
        mkdir "$work/copy"
        cp "$work/tmpfs"/*.GAM "$work/copy/"
        cp "$work/tmpfs-err.txt" "$work/copy/err.txt"
    }
    record_until_full_tmpfs
    copied() { return 1; }
    record_until_full "$work/copy" "No space left on device" copied
    echo "a full tmpfs: 585 whole records, the torn 586th cut off"
else
    echo "note: no tmpfs (mounting is not allowed here); the file size limit stands in"
fi
echo "PASS: a disk that fills up during a recording leaves only whole records"
