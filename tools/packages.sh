# Installs the Debian packages kifuban needs, when any is missing. Sourced by run.sh, test.sh
# and web.sh.
# What the three programs need to build and run: run.sh installs only these.
kifuban_run_packages=(
    build-essential cmake pkg-config
    libsdl2-dev libfreetype-dev libpng-dev libgif-dev fonts-pc
)
# What the tests, the benchmarks and the packaging checks need besides: test.sh installs
# these too.
kifuban_test_packages=(
    libgtest-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick gnugo openbox x11-utils strace python3
    desktop-file-utils appstream shared-mime-info man-db groff-base
    clang libclang-rt-14-dev
    debhelper lintian
    emscripten node-acorn chromium chromium-driver python3-selenium
)
# What the web edition needs to build (tools/web.sh): emscripten, and the glyph rasteriser
# built for this machine.
kifuban_web_packages=(
    build-essential cmake pkg-config libfreetype-dev fonts-pc
    emscripten node-acorn python3
)

# The packages of the sets named (run, test, web), one a line.
kifuban_packages_of() {
    local set
    for set in "$@"; do
        case "$set" in
            run) printf '%s\n' "${kifuban_run_packages[@]}" ;;
            test) printf '%s\n' "${kifuban_test_packages[@]}" ;;
            web) printf '%s\n' "${kifuban_web_packages[@]}" ;;
            *) echo "packages.sh: no package set '$set'" >&2; return 1 ;;
        esac
    done
}

# The packages of those sets that are not installed, one a line.
kifuban_missing_packages() {
    local p
    for p in $(kifuban_packages_of "$@"); do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}

# kifuban_install_packages [SET...]: installs what is missing of the sets named (run, test,
# web); of the run and test sets when none is named.
kifuban_install_packages() {
    [ $# -eq 0 ] && set -- run test
    local missing
    mapfile -t missing < <(kifuban_missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
            "${missing[@]}"
}
