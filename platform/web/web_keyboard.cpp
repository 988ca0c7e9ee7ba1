// The wait loop.
#include "platform/web/web_keyboard.h"

#include <algorithm>
#include <limits>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/web/web_display.h"
#include "platform/web/web_page.h"

namespace kifuban::web {

WebKeyboard::WebKeyboard(const Screen& screen, WebDisplay& display)
    : screen_(screen), display_(display) {}

void WebKeyboard::refresh() {
    display_.refresh(screen_, page::now());
}

void WebKeyboard::takePageKeys() {
    page::PageKey key;
    while (page::takeKey(key)) {
        if (key.dropped) {
            keys_.pushDroppedFile(std::move(key.droppedPath));
        } else if (key.code != 0 && key.code < 32) {
            // Enter, ESC, Backspace and Tab: the control characters as they are.
            keys_.push(Key{static_cast<std::uint8_t>(key.code), 0});
        } else if (key.code != 0) {
            // Characters the code page lacks are dropped, as the window drops them.
            if (const auto code = unicodeToCp437(key.code))
                keys_.push(Key{*code, 0});
        } else if (key.scan != 0) {
            keys_.push(Key{0, key.scan});
        }
    }
}

void WebKeyboard::storeFiles() {
    if (!page::storageDirty())
        return;
    const std::string problem = page::storeNow();
    if (!problem.empty()) {
        if (!storeFailing_)
            page::showLine("kifuban: your games could not be stored in this browser (" + problem +
                           "); they are kept only until the page is closed");
        storeFailing_ = true;
    } else if (storeFailing_) {
        page::showLine("");
        storeFailing_ = false;
    }
}

Key WebKeyboard::waitKey() {
    refresh();
    // A record written is in IndexedDB before the next key is read, as it is on the disk
    // on the desktop.
    storeFiles();
    takePageKeys();
    if (!ready_) {
        ready_ = true;
        page::markReady();
    }
    page::setReading(true);
    while (keys_.empty()) {
        refresh();
        page::sleepUntil(display_.nextBlinkFlip(screen_, page::now()), true);
        takePageKeys();
    }
    page::setReading(false);
    return keys_.take();
}

std::optional<Key> WebKeyboard::pollKey() {
    storeFiles();
    refresh();
    takePageKeys();
    if (keys_.empty())
        return std::nullopt;
    return keys_.take();
}

void WebKeyboard::holdUntil(double deadlineMs) {
    for (;;) {
        refresh();
        const double now = page::now();
        if (now >= deadlineMs)
            return;
        page::sleepUntil(std::min(deadlineMs, display_.nextBlinkFlip(screen_, now)), false);
    }
}

}  // namespace kifuban::web
