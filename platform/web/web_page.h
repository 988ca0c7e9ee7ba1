// The page around the program, as the web backend sees it: the few calls into the page's
// script (web/kifuban-page.js) and into emscripten's file system. Everything that touches
// JavaScript is here, so that the rest of the backend is plain C++.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kifuban::web::page {

// The page's clock in milliseconds (performance.now()): the one clock of the backend.
double now();

// Shows rows firstRow to lastRow of a 640 x 350 picture of RGBA pixels on the canvas.
void showPicture(const std::uint32_t* rgba, int firstRow, int lastRow);
// Gives the page the picture its snapshot() answers with: colour numbers, blinking cells in
// their visible phase, and the mode's name ("text80", "text40", "graphics").
void setSnapshot(const std::uint8_t* colours, std::string_view mode);

// A key the page has taken from the keyboard or the on-screen keys: a Unicode character
// (code) or, for a key without one, a scan code; or a file dropped on the page (dropped
// true, its path in the file system in droppedPath).
struct PageKey {
    char32_t code = 0;
    std::uint8_t scan = 0;
    bool dropped = false;
    std::string droppedPath;
};
// Takes the first key waiting in the page; false when none waits.
bool takeKey(PageKey& key);
// Tells the page whether the program is reading keys, for its rule on held keys.
void setReading(bool reading);

// Sleeps, giving the browser its turn, until deadline (page clock; infinity: none) or, with
// wakeOnKey, until a key comes in. Returns at once with wakeOnKey when a key waits.
void sleepUntil(double deadlineMs, bool wakeOnKey);

// Queues a square-wave tone in Web Audio at startMs (page clock) for durationMs.
void queueTone(double frequencyHz, double startMs, double durationMs);

// Mounts the browser's persistent storage (IndexedDB) on folder, made when missing, and
// loads what it holds. Returns the reason when it cannot, or when another page of the
// browser keeps the games already; the folder then lives in memory (with what the storage
// held, if it could be read), and nothing is stored.
std::string openStorage(const std::string& folder);
// Whether a file has been written, made or removed since the last storeNow().
bool storageDirty();
// Writes the files to IndexedDB and waits for the transaction's end. Returns the reason
// when it fails.
std::string storeNow();

// One line shown on the page, under the picture (a storage failure, a game that cannot be
// opened). An empty line clears it.
void showLine(std::string_view line);
// The program waits for a key for the first time: window.kifuban.ready.
void markReady();
// The program has ended.
void markEnded(int status);

}  // namespace kifuban::web::page
