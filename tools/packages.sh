# Installs the Debian packages kifuban needs to build, run and test, when any is missing.
# Sourced by run.sh and test.sh.
kifuban_packages=(
    build-essential cmake pkg-config
    libsdl2-dev libfreetype-dev libpng-dev libgif-dev fonts-pc
    libgtest-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick gnugo strace python3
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

# kifuban_install_packages [web]: every package, or (web) only those of the web edition.
kifuban_install_packages() {
    local missing=()
    local p
    local wanted=("${kifuban_packages[@]}")
    [ "${1:-}" = web ] && wanted=("${kifuban_web_packages[@]}")
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
            "${missing[@]}"
}
