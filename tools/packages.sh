# Installs the Debian packages kifuban needs to build, run and test, when any is missing.
# Sourced by run.sh and test.sh.
kifuban_packages=(
    build-essential cmake pkg-config
    libsdl2-dev libfreetype-dev libpng-dev fonts-pc
    libgtest-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick gnugo
    desktop-file-utils appstream shared-mime-info man-db groff-base
    clang libclang-rt-14-dev
    debhelper lintian
)

kifuban_install_packages() {
    local missing=()
    local p
    for p in "${kifuban_packages[@]}"; do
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
