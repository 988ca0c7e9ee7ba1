#!/bin/bash
# A games folder that cannot be written, for real: the folder bound read-only onto itself in
# a mount namespace of its own (root ignores file modes, a read-only mount it does not). Such
# a folder (a shared or mounted one, a copy on a read-only medium) replays every game it
# holds, from the main menu and after a library's game alike; choice 3 says in one line that
# nothing can be recorded there and goes back to the menu; an import stops with one line;
# export and render read it. Nothing of it changes, not even a lock file. Beside it the same
# steps where another program holds the folder's lock.
# The mounts need the right to make a mount namespace (root); without it the script skips.
# Usage: read_only_folder.sh BUILD_DIR SOURCE_DIR   (exit 77: no mount namespace)
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# Runs a command with FOLDER read-only for it and its children alone.
read_only() { # folder, command...
    unshare -m bash -c 'mount --bind -o ro "$0" "$0" && exec "$@"' "$@"
}
mkdir "$work/probe"
if ! read_only "$work/probe" true 2>/dev/null; then
    echo "SKIP: no mount namespace here"
    exit 77
fi
read_only "$work/probe" touch "$work/probe/x" 2>/dev/null && fail "the mount is not read-only"

to_menu="<ENTER><ENTER><ENTER>"
record="3Alice<ENTER>Bob<ENTER>Jun 29, 1844<ENTER>White, +0.5<ENTER>0<ENTER>xyz"
record="$record<ENTER><RIGHT><ENTER>9"
headless() { # games folder, out folder name, keys, [SGF or library path]
    rm -rf "$work/$2" && mkdir "$work/$2"
    "$build/kifuban-headless" ${4:+"$4"} --dir "$1" --out "$work/$2" --keys "$3" \
        2>"$work/$2.err"
}
shown() { # out folder name, snapshot, text
    grep -qF -- "$3" "$work/$1/$2.txt" 2>/dev/null
}
listing() { # folder: every name, size and time in it
    (cd "$1" && find . -printf '%p %s %T@\n' | sort)
}

# A folder with its index and one user game, and one that never had an index.
with_index="$work/with-index"
mkdir "$with_index"
cp "$source_dir"/games/PGAME*.GAM "$with_index"/
headless "$with_index" setup "$to_menu$record<ESC>x" || fail "the game to replay was not recorded"
[ -f "$with_index/UGAME1.GAM" ] || fail "no UGAME1.GAM to replay"
"$build/kifuban-sgf" export "$with_index/UGAME1.GAM" -o "$work/exported.sgf" ||
    fail "the user game does not export"
mkdir "$work/library"
cp "$work/exported.sgf" "$work/library/a.sgf"
without_index="$work/without-index"
mkdir "$without_index"
cp "$source_dir"/games/PGAME*.GAM "$without_index"/

# Stored game 1 and (where there is one) user game 1 replayed, then choice 3, its key, and
# the program ended from the main menu.
replay_keys="${to_menu}11++<SNAP:stored><ESC><ESC>"
choice3_keys="3<SNAP:record>x<SNAP:menu><ESC>x"
for folder in "$with_index" "$without_index"; do
    name=$(basename "$folder")
    before=$(listing "$folder")
    keys="$replay_keys"
    [ "$folder" = "$with_index" ] && keys="${keys}21+<SNAP:user><ESC><ESC>"
    rm -rf "$work/$name-out" && mkdir "$work/$name-out"
    read_only "$folder" "$build/kifuban-headless" --dir "$folder" --out "$work/$name-out" \
        --keys "$keys$choice3_keys" 2>"$work/$name.err"
    status=$?
    [ "$status" -eq 0 ] || fail "$name: exit status $status: $(cat "$work/$name.err")"
    [ -s "$work/$name.err" ] && fail "$name: stderr says: $(cat "$work/$name.err")"
    shown "$name-out" stored "Next Move = 4" || fail "$name: the stored game does not replay"
    if [ "$folder" = "$with_index" ]; then
        shown "$name-out" user "Jun 29, 1844" || fail "$name: the user game does not replay"
    fi
    shown "$name-out" record "cannot be written" ||
        fail "$name: choice 3 does not say that the folder cannot be written"
    shown "$name-out" menu "FUNCTION Number" || fail "$name: choice 3 does not go back to the menu"
    [ "$(listing "$folder")" = "$before" ] || fail "$name: the folder changed"
    echo "$name: the games replay, choice 3 says the folder cannot be written"
done

# A game of a library replayed, then choice 3, with the games folder read-only.
for folder in "$with_index" "$without_index"; do
    name=library-$(basename "$folder")
    before=$(listing "$folder")
    rm -rf "$work/$name-out" && mkdir "$work/$name-out"
    read_only "$folder" "$build/kifuban-headless" "$work/library" --dir "$folder" \
        --out "$work/$name-out" \
        --keys "${to_menu}<SNAP:list>1+<SNAP:game><ESC><ESC>$choice3_keys" 2>"$work/$name.err"
    status=$?
    [ "$status" -eq 0 ] || fail "$name: exit status $status: $(cat "$work/$name.err")"
    shown "$name-out" list "Alice" || fail "$name: the exported game is not listed"
    shown "$name-out" game "Jun 29, 1844" || fail "$name: the game does not replay"
    shown "$name-out" record "cannot be written" || fail "$name: choice 3 after the list"
    [ "$(listing "$folder")" = "$before" ] || fail "$name: the games folder changed"
    echo "$name: a library's game replayed, then choice 3: the folder cannot be written"
done
before=$(listing "$with_index")

# An import stops with one line and changes nothing; export and render only read.
read_only "$with_index" "$build/kifuban-sgf" import "$work/exported.sgf" --dir "$with_index" \
    >"$work/import.out" 2>"$work/import.err"
status=$?
[ "$status" -eq 1 ] || fail "import: exit status $status"
[ "$(wc -l <"$work/import.err")" -eq 1 ] || fail "import: stderr is $(cat "$work/import.err")"
[ -s "$work/import.out" ] && fail "import: reports $(cat "$work/import.out")"
read_only "$with_index" "$build/kifuban-sgf" export "$with_index/UGAME1.GAM" \
    -o "$work/again.sgf" || fail "export from the read-only folder"
cmp -s "$work/exported.sgf" "$work/again.sgf" || fail "export differs from the read-only folder"
read_only "$with_index" "$build/kifuban-sgf" render "$with_index/UGAME1.GAM" --native \
    -o "$work/user.png" || fail "render from the read-only folder"
[ "$(listing "$with_index")" = "$before" ] || fail "import: the folder changed"
echo "import: $(cat "$work/import.err")"

# Another program holds the folder's lock (flock on KIFUBAN.LCK, as a recording or an import
# takes it): a library's game still replays, and choice 3 says the games are being written.
held="$work/held"
cp -r "$with_index" "$held"
ready="$work/ready"
flock "$held/KIFUBAN.LCK" bash -c 'touch "$0"; while [ -f "$0" ]; do sleep 0.05; done' \
    "$ready" &
holder=$!
for ((i = 0; i < 100; i++)); do
    [ -f "$ready" ] && break
    sleep 0.05
done
[ -f "$ready" ] || fail "the lock was not taken"
headless "$held" held-out "${to_menu}1+<SNAP:game><ESC><ESC>$choice3_keys" "$work/library"
status=$?
rm -f "$ready"
wait "$holder"
[ "$status" -eq 0 ] || fail "lock held: exit status $status: $(cat "$work/held-out.err")"
shown held-out game "Jun 29, 1844" || fail "lock held: the library's game does not replay"
shown held-out record "being written by" || fail "lock held: choice 3 does not say so"
[ -f "$held/UGAME2.GAM" ] && fail "lock held: a game was written"
echo "a library's game replayed, then choice 3 beside another writer: refused, nothing written"
echo "PASS"
