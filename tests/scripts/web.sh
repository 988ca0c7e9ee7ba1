#!/bin/bash
# The web edition in a real browser (headless Chromium): builds the page once with
# tools/web.sh into build-web/, then runs tests/web/web_tests.py against the headless
# program of this build: the same pictures and tones for the same keys, the games kept in
# IndexedDB across reloads, the player page, the on-screen keys and held keys.
# Normal build only: the page is the same program, and the sanitizers do not reach it.
# Usage: web.sh BUILD_DIR SOURCE_DIR   (exit 77: sanitizer build, or emscripten, Chromium,
# chromedriver or python3-selenium missing)
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
if grep -q '^KIFUBAN_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "SKIP: the browser tests run in the normal build only"
    exit 77
fi
for tool in /usr/bin/emcc /usr/bin/chromium /usr/bin/chromedriver; do
    if [ ! -x "$tool" ]; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
if ! /usr/bin/python3 -c 'import selenium' 2>/dev/null; then
    echo "SKIP: python3-selenium is not installed"
    exit 77
fi

started=$(date +%s%N)
if ! bash "$src/tools/web.sh" build >"$build/web-build.log" 2>&1; then
    tail -30 "$build/web-build.log"
    echo "FAIL: the web build failed (the whole log: $build/web-build.log)"
    exit 1
fi
built=$(date +%s%N)
echo "web build: $(((built - started) / 1000000)) ms"
/usr/bin/python3 "$src/tests/web/web_tests.py" "$build" "$src" "$src/build-web/web"
status=$?
echo "browser cases: $((($(date +%s%N) - built) / 1000000)) ms"
exit $status
