#!/usr/bin/env bash
# The web edition: `bash tools/web.sh build` installs what is missing and builds the page into
# build-web/web/; `bash tools/web.sh` builds it and serves it on 127.0.0.1, printing the
# address (PORT in the environment chooses the port, 8000 by default).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/packages.sh"
kifuban_install_packages web

# Debian's emscripten runs on Debian's python3 and node, with the node modules Debian keeps
# in /usr/share/nodejs (acorn among them): other ones first on the PATH are passed over.
export EMSDK_PYTHON=/usr/bin/python3
export EM_NODE_JS=/usr/bin/node
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build="$top/build-web"

web_build() {
    /usr/bin/python3 /usr/share/emscripten/emcmake.py cmake -S "$top" -B "$build" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j"$(nproc)"
}

case "${1:-serve}" in
    build)
        web_build
        ;;
    serve)
        web_build
        port=${PORT:-8000}
        echo "kifuban in the browser: http://127.0.0.1:$port/"
        exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/web"
        ;;
    *)
        echo "usage: bash tools/web.sh [build]" >&2
        exit 2
        ;;
esac
