#!/bin/bash
# The Debian package: built with dpkg-buildpackage from a clean copy of the source tree,
# lintian-clean (no error, no warning), holding exactly the expected files; installed with
# apt-get, the installed /usr/games/kifuban started from an empty home reaches the main menu
# with the stored games from /usr/share/games/kifuban and ends from it; purged, it leaves
# none of its files behind.
#
# It installs into the real system, so it runs only as root, never where a kifuban package
# is installed already (it would purge it), and under a lock, so that two runs at once (two
# checkouts on one machine) do not install and purge under each other's feet. Nothing else
# in the suite looks at /usr/games or /usr/share/games. Whatever fails, the package is
# purged again.
# Usage: package.sh BUILD_DIR SOURCE_DIR   (exit 77: packaging or X tools missing, not root,
# a sanitizer build, or kifuban installed already)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/sdl_common.sh"
if [ "${1:-}" != "--in-xvfb" ]; then
    # The package is built and run as the real program: the sanitizer build has nothing to
    # add, and the build costs a minute.
    if grep -qs '^KIFUBAN_SANITIZE:BOOL=ON' "$1/CMakeCache.txt"; then
        echo "SKIP: the package is tested in the normal build"
        exit 77
    fi
    for tool in dpkg-buildpackage dh lintian apt-get flock desktop-file-validate; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: installing the package needs root"
        exit 77
    fi
fi
start_script "$0" "$@"
source=$(cd "$3" && pwd)
lock=/run/lock/kifuban-package-test.lock
[ -d /run/lock ] || lock=/tmp/kifuban-package-test.lock
exec 9>"$lock"
flock -w 1200 9 || fail "another package test held $lock for 20 minutes"
if dpkg-query -W -f='${Status}' kifuban 2>/dev/null | grep -q 'installed'; then
    echo "SKIP: a kifuban package is installed on this system already"
    exit 77
fi

apt_options=(-y -qq -o DPkg::Lock::Timeout=300 -o APT::Sandbox::User=root)
installed_package=
purge() {
    [ -n "$installed_package" ] || return 0
    DEBIAN_FRONTEND=noninteractive apt-get purge "${apt_options[@]}" kifuban \
        >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; echo "FAIL: apt-get purge kifuban failed"; }
    installed_package=
}
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; purge; rm -rf "$work"' EXIT

# --- the build, from a copy of the tree as git has it (or without any build folder) ---------
version=$(sed -n 's/^project(kifuban VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"
copy="$work/src/kifuban-$version"
mkdir -p "$copy"
if git -C "$source" rev-parse --show-toplevel >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
        tar --null -T - -cf -) | tar -xf - -C "$copy" || fail "cannot copy the source tree"
else
    (cd "$source" && tar --exclude-vcs --exclude='./build*' --exclude='./obj-*' -cf - .) |
        tar -xf - -C "$copy" || fail "cannot copy the source tree"
fi
changelog_version=$(cd "$copy" && dpkg-parsechangelog -S Version)
[ "$changelog_version" = "$version" ] ||
    fail "debian/changelog is at $changelog_version, the program at $version"
# Niced: the build uses every core, and the window scripts beside it under ctest -j must
# still get theirs in time.
(cd "$copy" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" nice -n 19 dpkg-buildpackage -us -uc -b \
    >"$work/build.log" 2>&1) || { tail -40 "$work/build.log"; fail "dpkg-buildpackage failed"; }
deb="$work/src/kifuban_${version}_amd64.deb"
changes="$work/src/kifuban_${version}_amd64.changes"
[ -f "$deb" ] && [ -f "$changes" ] || fail "no $(basename "$deb") and $(basename "$changes")"
grep -E '(^|[^-])warning:' "$work/build.log" | grep -v '^dpkg-' | head -5 >"$work/warnings.txt"
[ -s "$work/warnings.txt" ] && { cat "$work/warnings.txt"; fail "the package build warns"; }

# --- lintian: nothing at error or warning level --------------------------------------------
lintian --fail-on error,warning "$changes" >"$work/lintian.txt" 2>&1 ||
    { cat "$work/lintian.txt"; fail "lintian finds errors or warnings"; }
grep -E '^[EW]: ' "$work/lintian.txt" && fail "lintian finds errors or warnings"

# --- the file list ---------------------------------------------------------------------------
expected=(/usr/games/kifuban /usr/games/kifuban-sgf
    /usr/share/applications/org.example.kifuban.desktop
    /usr/share/metainfo/org.example.kifuban.metainfo.xml
    /usr/share/doc/kifuban/changelog.gz /usr/share/doc/kifuban/copyright
    /usr/share/man/man6/kifuban.6.gz /usr/share/man/man6/kifuban-sgf.6.gz)
for size in 16 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/kifuban.png")
done
for key in 0 1 2 3 4 5 6 7 8 9 A B C D E F G H; do
    expected+=("/usr/share/games/kifuban/PGAME$key.GAM")
done
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort >"$work/files.txt"
printf '%s\n' "${expected[@]}" | sort >"$work/expected.txt"
diff -u "$work/expected.txt" "$work/files.txt" >"$work/files.diff" ||
    { cat "$work/files.diff"; fail "the package holds other files than expected"; }

# --- installed -------------------------------------------------------------------------------
chmod 755 "$work" "$work/src"
installed_package=kifuban
DEBIAN_FRONTEND=noninteractive apt-get install "${apt_options[@]}" --no-install-recommends "$deb" \
    >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get install failed"; }
for file in "${expected[@]}"; do
    [ -f "$file" ] || fail "$file is not installed"
done
cmp -s /usr/share/games/kifuban/PGAME1.GAM "$source/games/PGAME1.GAM" ||
    fail "/usr/share/games/kifuban/PGAME1.GAM is not the stored game"
desktop-file-validate /usr/share/applications/org.example.kifuban.desktop >"$work/desktop.txt" 2>&1 ||
    { cat "$work/desktop.txt"; fail "the installed desktop entry is refused"; }
zcat /usr/share/man/man6/kifuban.6.gz | grep -q '/usr/share/games/kifuban' ||
    fail "the manual page does not name /usr/share/games/kifuban"
[ "$(/usr/games/kifuban --version)" = "kifuban $version" ] || fail "/usr/games/kifuban --version is wrong"

# From an empty home: the games folder is made with the 18 stored games, the main menu
# shows, and ESC ends the program with status 0.
home="$work/home"
mkdir -p "$home"
(cd "$home" && exec env -u KIFUBAN_GAMES -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" \
    SDL_AUDIODRIVER=dummy /usr/games/kifuban >"$work/out.txt" 2>"$work/err.txt") &
pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^kifuban$' 2>/dev/null | head -1)
[ -n "$wid" ] || { kill "$pid" 2>/dev/null; fail "the installed kifuban showed no window"; }
xdotool windowfocus --sync "$wid" 2>/dev/null || true
reach_main_menu
end_from_main_menu
folder="$home/.local/share/kifuban"
for key in 0 1 2 3 4 5 6 7 8 9 A B C D E F G H; do
    cmp -s "$folder/PGAME$key.GAM" "/usr/share/games/kifuban/PGAME$key.GAM" ||
        fail "$folder/PGAME$key.GAM is not the installed stored game"
done
grep -q 'not found' "$work/err.txt" && fail "the installed program did not find its stored games"

# --- purged: none of its files is left -------------------------------------------------------
purge
dpkg-query -W -f='${Status}' kifuban 2>/dev/null | grep -q 'installed' && fail "kifuban is still installed"
for file in "${expected[@]}" /usr/share/games/kifuban /usr/share/doc/kifuban; do
    [ -e "$file" ] && fail "$file is left after the purge"
done
echo "PASS: package $(basename "$deb") built, lintian-clean, ${#expected[@]} files, installed, started to the main menu from an empty home, purged without a trace"
