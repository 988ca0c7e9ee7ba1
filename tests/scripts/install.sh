#!/bin/bash
# Installing: `cmake --install` into a temporary DESTDIR and under another prefix puts the
# programs, the stored games, the desktop entry, the AppStream file, the icons, the manual
# pages (and the SGF type where the system lacks it) in place; the desktop files pass their
# validators; and the installed kifuban, started from an empty home, makes its games folder
# with the stored games and leaves a changed file there alone on the next start.
# Usage: install.sh BUILD_DIR SOURCE_DIR   (exit 77: Xvfb, the X tools or a validator missing)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
if [ "${1:-}" != "--in-xvfb" ]; then
    for tool in desktop-file-validate appstreamcli man update-mime-database identify; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
fi
start_script "$0" "$@"
source=$(cd "$3" && pwd)
stored=(PGAME0 PGAME1 PGAME2 PGAME3 PGAME4 PGAME5 PGAME6 PGAME7 PGAME8 PGAME9
    PGAMEA PGAMEB PGAMEC PGAMED PGAMEE PGAMEF PGAMEG PGAMEH)

# Sets found to the one installed file whose path ends in $1 (from the last install's
# manifest, which names the files without DESTDIR).
installed() {
    found=$(grep -E -- "$1\$" "$build/install_manifest.txt")
    [ "$(printf '%s\n' "$found" | grep -c .)" -eq 1 ] || fail "expected one installed file like $1, found: ${found:-none}"
    found="${DESTDIR:-}$found"
    [ -f "$found" ] || fail "$found is not there"
}

# Every file of the manifest is below $1 and nothing else is, but for the desktop's caches.
installed_below() {
    local file
    while read -r file || [ -n "$file" ]; do
        [ -f "${DESTDIR:-}$file" ] && [[ "${DESTDIR:-}$file" == "$1"/* ]] ||
            fail "installed outside $1: ${DESTDIR:-}$file"
    done <"$build/install_manifest.txt"
    [ "$(find "$1" -type f ! -name mimeinfo.cache ! -name icon-theme.cache | wc -l)" -eq "$(grep -c . "$build/install_manifest.txt")" ] ||
        fail "$1 holds other files than the manifest"
}

# Starts an installed kifuban ($1) with HOME $2 and the further variables given, waits for
# its window, and ends it with a quit request (status 0 expected).
run_from_home() {
    local binary=$1 home=$2 wid status
    shift 2
    env -u KIFUBAN_GAMES -u XDG_DATA_HOME HOME="$home" SDL_AUDIODRIVER=dummy "$@" \
        "$binary" >"$work/out.txt" 2>"$work/err.txt" &
    pid=$!
    wid=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
    [ -n "$wid" ] || { kill "$pid" 2>/dev/null; fail "$binary showed no window"; }
    kill -TERM "$pid"
    wait_for_exit 50 || { kill -KILL "$pid"; fail "$binary did not end on a quit request"; }
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "$binary ended with status $status, expected 0"
}

# The folder $1 holds the 18 stored games, each as the source tree has it.
has_stored_games() {
    local name
    [ -d "$1" ] || fail "no games folder $1"
    for name in "${stored[@]}"; do
        cmp -s "$1/$name.GAM" "$source/games/$name.GAM" || fail "$1/$name.GAM is not the stored game"
    done
}

# --- cmake --install into a temporary DESTDIR -----------------------------------------------
export DESTDIR="$work/dest"
cmake --install "$build" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install into DESTDIR failed"; }
installed_below "$DESTDIR"

installed /bin/kifuban
kifuban=$found
installed /bin/kifuban-sgf
sgf=$found
[ -x "$kifuban" ] && [ -x "$sgf" ] || fail "the installed programs are not executable"
installed /share/kifuban/games/PGAME0.GAM
games_dir=$(dirname "$found")
has_stored_games "$games_dir"
[ "$(find "$games_dir" -type f | wc -l)" -eq 18 ] || fail "$games_dir holds more than the 18 games"
"$sgf" check "$games_dir"/PGAME*.GAM >"$work/check.txt" 2>&1 || fail "the installed kifuban-sgf check refuses the games"

version=$("$kifuban" --version)
[[ "$version" =~ ^kifuban\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "kifuban --version printed '$version'"
"$kifuban" --help >"$work/help.txt" || fail "kifuban --help failed"
for option in --dir --volume --mute --fullscreen --aspect --scale Ctrl+U kifuban.conf; do
    grep -qF -- "$option" "$work/help.txt" || fail "kifuban --help does not name $option"
done

# The desktop entry.
installed '/share/applications/[^/]+\.desktop'
desktop=$found
desktop-file-validate "$desktop" >"$work/desktop.txt" 2>&1 || { cat "$work/desktop.txt"; fail "desktop-file-validate refuses $desktop"; }
[ -s "$work/desktop.txt" ] && { cat "$work/desktop.txt"; fail "desktop-file-validate has remarks"; }
for line in 'Type=Application' 'Exec=kifuban %f' 'Icon=kifuban' 'Categories=Game;BoardGame;' \
    'MimeType=application/x-go-sgf;'; do
    grep -qxF "$line" "$desktop" || fail "$desktop lacks the line $line"
done

# The AppStream file: named by the id, launching the desktop entry, with a screenshot.
installed '/share/metainfo/[^/]+\.metainfo\.xml'
metainfo=$found
appstreamcli validate --no-net "$metainfo" >"$work/appstream.txt" 2>&1 ||
    { cat "$work/appstream.txt"; fail "appstreamcli validate refuses $metainfo"; }
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "$metainfo is not named by its id $id"
grep -qF "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
    fail "$metainfo does not launch $(basename "$desktop")"
grep -q '<screenshot type="default">' "$metainfo" || fail "$metainfo has no screenshot"
grep -qF "<release version=\"${version#kifuban }\"" "$metainfo" || fail "$metainfo lacks the release ${version#kifuban }"

# The icons: each size, drawn (the board's colours and both stones' in it), not blank.
for size in 16 32 48 64 128 256; do
    installed "/share/icons/hicolor/${size}x${size}/apps/kifuban.png"
icon=$found
    read -r w h colours < <(identify -format '%w %h %k\n' "$icon" | head -1)
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$icon is ${w}x${h}, not ${size}x${size}"
    [ "$colours" -ge 3 ] || fail "$icon has $colours colours: not drawn"
    dark=$(convert "$icon" -colorspace gray -threshold 20% -format '%[fx:mean<1]' info:)
    light=$(convert "$icon" -colorspace gray -negate -threshold 10% -format '%[fx:mean<1]' info:)
    [ "$dark" = 1 ] && [ "$light" = 1 ] || fail "$icon shows no black and white stones"
done

# The manual pages render without a warning.
for page in kifuban kifuban-sgf; do
    installed "/man6/$page.6"
file=$found
    LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$file" \
        >"$work/man.txt" 2>"$work/man-err.txt" || fail "man -l $file failed"
    [ -s "$work/man-err.txt" ] && { cat "$work/man-err.txt"; fail "man -l $file warns"; }
    grep -q "^NAME" "$work/man.txt" && grep -q "^SYNOPSIS" "$work/man.txt" ||
        fail "man -l $file shows no NAME and SYNOPSIS"
    grep -qi "^ *$page - " "$work/man.txt" || fail "man -l $file does not name $page"
done

# The SGF type: installed exactly when the system's MIME database lacks it, and sound.
if grep -qs 'type="application/x-go-sgf"' /usr/share/mime/packages/*.xml; then
    grep -q '/mime/packages/' "$build/install_manifest.txt" &&
        fail "a MIME type is installed although the system has application/x-go-sgf"
else
    installed /share/mime/packages/kifuban.xml
fi
mkdir -p "$work/mime/packages"
cp "$source/data/kifuban-mime.xml" "$work/mime/packages/kifuban.xml"
XDG_DATA_HOME="$work" update-mime-database "$work/mime" >"$work/mime.txt" 2>&1 || { cat "$work/mime.txt"; fail "update-mime-database refuses the SGF type"; }
[ -s "$work/mime.txt" ] && { cat "$work/mime.txt"; fail "update-mime-database has remarks on the SGF type"; }
[ -f "$work/mime/application/x-go-sgf.xml" ] || fail "the SGF type defines no application/x-go-sgf"
grep -q 'application/x-go-sgf:\*\.sgf' "$work/mime/globs" || fail "the SGF type does not claim *.sgf"

# --- the installed program from an empty home ------------------------------------------------
home="$work/home1"
mkdir -p "$home"
run_from_home "$kifuban" "$home"
folder="$home/.local/share/kifuban"
has_stored_games "$folder"
[ "$(find "$folder" -name 'PGAME*' | wc -l)" -eq 18 ] || fail "$folder holds other stored games than the 18"

# A second start leaves a changed file alone and brings back a missing one.
printf 'changed by the user\r\n' >"$folder/PGAME3.GAM"
rm "$folder/PGAME5.GAM"
run_from_home "$kifuban" "$home"
[ "$(cat "$folder/PGAME3.GAM")" = $'changed by the user\r' ] || fail "the second start overwrote a changed PGAME3.GAM"
cmp -s "$folder/PGAME5.GAM" "$source/games/PGAME5.GAM" || fail "the second start did not bring back PGAME5.GAM"

# The games come from the installed data folder itself: a game only it has is copied too.
printf 'B0101\r\n9    \r\n' >"$games_dir/PGAMEZ.GAM"
run_from_home "$kifuban" "$work/home2" XDG_DATA_HOME=
has_stored_games "$work/home2/.local/share/kifuban"
[ -f "$work/home2/.local/share/kifuban/PGAMEZ.GAM" ] || fail "the stored games did not come from the DESTDIR data folder"
mkdir -p "$work/xdg"
run_from_home "$kifuban" "$work/home3" XDG_DATA_HOME="$work/xdg"
has_stored_games "$work/xdg/kifuban"
[ -e "$work/home3/.local" ] && fail "with XDG_DATA_HOME set, the program still wrote below HOME"
run_from_home "$kifuban" "$work/home3" KIFUBAN_GAMES="$work/own"
has_stored_games "$work/own"

# --- another prefix, without DESTDIR ---------------------------------------------------------
rm -rf "$DESTDIR"
unset DESTDIR
prefix="$work/opt/kifuban"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install --prefix failed"; }
installed_below "$prefix"
# Installed straight (no DESTDIR), the desktop learns at once that kifuban opens SGF files.
installed '/share/applications/[^/]+\.desktop'
grep -qxF "application/x-go-sgf=$(basename "$found");" "$prefix/share/applications/mimeinfo.cache" ||
    fail "the desktop's cache does not give SGF files to kifuban"
installed /bin/kifuban
kifuban=$found
installed /share/kifuban/games/PGAME0.GAM
printf 'B0101\r\n9    \r\n' >"$(dirname "$found")/PGAMEY.GAM"
run_from_home "$kifuban" "$work/home4"
has_stored_games "$work/home4/.local/share/kifuban"
[ -f "$work/home4/.local/share/kifuban/PGAMEY.GAM" ] || fail "the stored games did not come from the prefix's data folder"
# The manual page names the stored games where this prefix has them.
installed /man6/kifuban.6
grep -qF "$prefix/share/kifuban/games" "$found" ||
    fail "the manual page installed under $prefix does not name its games folder"
grep -qF "/usr/local/share/kifuban/games" "$found" &&
    fail "the manual page installed under $prefix names /usr/local"

# --- the build tree's program takes the source tree's games ----------------------------------
run_from_home "$build/kifuban" "$work/home5"
has_stored_games "$work/home5/.local/share/kifuban"

echo "PASS: install into DESTDIR and a prefix; desktop entry, AppStream, icons, manual pages and SGF type valid; games folder made from an empty home and never overwritten"
