// The calls into the page's script and emscripten's file system. The page's script keeps its
// side in Module.kifubanPage (see web/kifuban-page.js).
#include "platform/web/web_page.h"

#include <emscripten.h>

#include <cmath>
#include <cstdlib>

namespace {

// JavaScript strings come back in memory from malloc; the caller frees them.
std::string takeString(char* text) {
    if (text == nullptr)
        return {};
    std::string result(text);
    std::free(text);
    return result;
}

}  // namespace

// clang-format off
EM_JS(void, kifuban_js_show_picture, (const void* rgba, int firstRow, int lastRow), {
    Module.kifubanPage.showPicture(HEAPU8.subarray(rgba, rgba + 640 * 350 * 4), firstRow,
                                   lastRow);
});

EM_JS(void, kifuban_js_set_snapshot, (const void* colours, const char* mode, int modeLength), {
    Module.kifubanPage.setSnapshot(HEAPU8.subarray(colours, colours + 640 * 350),
                                   UTF8ToString(mode, modeLength));
});

// The key as code | scan << 21 | dropped << 29 (a Unicode code has 21 bits), or -1.
EM_JS(int, kifuban_js_take_key, (), {
    const key = Module.kifubanPage.takeKey();
    if (!key)
        return -1;
    return (key.code | 0) + (key.scan | 0) * 2097152 + (key.path ? 536870912 : 0);
});

EM_JS(char*, kifuban_js_dropped_path, (), {
    const path = Module.kifubanPage.lastDroppedPath || "";
    const size = lengthBytesUTF8(path) + 1;
    const text = _malloc(size);
    stringToUTF8(path, text, size);
    return text;
});

EM_JS(void, kifuban_js_set_reading, (int reading), {
    Module.kifubanPage.reading = reading !== 0;
});

EM_ASYNC_JS(void, kifuban_js_sleep, (double deadline, int wakeOnKey), {
    await Module.kifubanPage.sleep(deadline, wakeOnKey !== 0);
});

EM_JS(void, kifuban_js_tone, (double frequency, double start, double duration), {
    Module.kifubanPage.tone(frequency, start, duration);
});

// Every change to the files marks the storage dirty, so that a sync is made only when one is
// needed: the wrappers stand around the file system's own operations, which every system
// call goes through.
EM_ASYNC_JS(char*, kifuban_js_open_storage, (const char* folderName), {
    const folder = UTF8ToString(folderName);
    const page = Module.kifubanPage;
    page.storageDirty = false;
    for (const name of ["write", "rename", "unlink", "mknod", "rmdir", "truncate", "ftruncate",
                        "symlink", "mkdir"]) {
        const original = FS[name];
        FS[name] = function() {
            page.storageDirty = true;
            return original.apply(this, arguments);
        };
    }
    let problem = "";
    try {
        FS.mkdirTree(folder);
        if (typeof indexedDB === "undefined" || !indexedDB)
            throw new Error("no IndexedDB here");
        // One page of the browser at a time keeps the games: each page works on a copy of
        // them loaded at its start, and the copy a second page stored would take away the
        // games the first one recorded meanwhile. A second page reads them and keeps
        // nothing.
        let owner = true;
        if (navigator.locks) {
            owner = await new Promise(resolve => {
                navigator.locks.request("kifuban " + folder, {ifAvailable: true}, lock => {
                    resolve(lock !== null);
                    // Held for as long as the page lives.
                    return lock ? new Promise(() => {}) : undefined;
                }).catch(() => resolve(true));
            });
        }
        FS.mount(IDBFS, {}, folder);
        await new Promise((resolve, reject) => {
            FS.syncfs(true, error => error ? reject(error) : resolve());
        });
        if (!owner)
            throw new Error("kifuban is open in another page of this browser");
    } catch (error) {
        problem = String(error && error.message ? error.message : error);
        page.storageBroken = true;
    }
    page.storageDirty = false;
    const size = lengthBytesUTF8(problem) + 1;
    const text = _malloc(size);
    stringToUTF8(problem, text, size);
    return text;
});

EM_JS(int, kifuban_js_storage_dirty, (), {
    return Module.kifubanPage.storageDirty && !Module.kifubanPage.storageBroken ? 1 : 0;
});

EM_ASYNC_JS(char*, kifuban_js_store_now, (), {
    const page = Module.kifubanPage;
    page.storageDirty = false;
    let problem = "";
    try {
        await new Promise((resolve, reject) => {
            FS.syncfs(false, error => error ? reject(error) : resolve());
        });
    } catch (error) {
        problem = String(error && error.message ? error.message : error);
    }
    if (problem)
        page.storageDirty = true;
    const size = lengthBytesUTF8(problem) + 1;
    const text = _malloc(size);
    stringToUTF8(problem, text, size);
    return text;
});

EM_JS(void, kifuban_js_show_line, (const char* line, int length), {
    Module.kifubanPage.showLine(UTF8ToString(line, length));
});

EM_JS(void, kifuban_js_mark_ready, (), {
    Module.kifubanPage.markReady();
});

EM_JS(void, kifuban_js_mark_ended, (int status), {
    Module.kifubanPage.markEnded(status);
});
// clang-format on

namespace kifuban::web::page {

double now() {
    return emscripten_get_now();
}

void showPicture(const std::uint32_t* rgba, int firstRow, int lastRow) {
    kifuban_js_show_picture(rgba, firstRow, lastRow);
}

void setSnapshot(const std::uint8_t* colours, std::string_view mode) {
    kifuban_js_set_snapshot(colours, mode.data(), static_cast<int>(mode.size()));
}

bool takeKey(PageKey& key) {
    const int taken = kifuban_js_take_key();
    if (taken < 0)
        return false;
    const auto bits = static_cast<std::uint32_t>(taken);
    key.code = static_cast<char32_t>(bits & 0x1FFFFF);
    key.scan = static_cast<std::uint8_t>((bits >> 21) & 0xFF);
    key.dropped = (bits >> 29) != 0;
    key.droppedPath = key.dropped ? takeString(kifuban_js_dropped_path()) : std::string();
    return true;
}

void setReading(bool reading) {
    kifuban_js_set_reading(reading ? 1 : 0);
}

void sleepUntil(double deadlineMs, bool wakeOnKey) {
    kifuban_js_sleep(std::isfinite(deadlineMs) ? deadlineMs : -1.0, wakeOnKey ? 1 : 0);
}

void queueTone(double frequencyHz, double startMs, double durationMs) {
    kifuban_js_tone(frequencyHz, startMs, durationMs);
}

std::string openStorage(const std::string& folder) {
    return takeString(kifuban_js_open_storage(folder.c_str()));
}

bool storageDirty() {
    return kifuban_js_storage_dirty() != 0;
}

std::string storeNow() {
    return takeString(kifuban_js_store_now());
}

void showLine(std::string_view line) {
    kifuban_js_show_line(line.data(), static_cast<int>(line.size()));
}

void markReady() {
    kifuban_js_mark_ready();
}

void markEnded(int status) {
    kifuban_js_mark_ended(status);
}

}  // namespace kifuban::web::page
