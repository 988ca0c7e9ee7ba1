// The page's keyboard, and the loop that runs whenever the program waits: the screen is
// shown and blinks, the browser gets its turn (the program's stack is put aside with
// ASYNCIFY), and the files are put in IndexedDB before a key is read.
#pragma once

#include <optional>
#include <string>

#include "platform/keyboard.h"
#include "platform/typed_keys.h"

namespace kifuban {
class Screen;
}

namespace kifuban::web {

class WebDisplay;

class WebKeyboard : public Keyboard {
  public:
    WebKeyboard(const Screen& screen, WebDisplay& display);

    // Shows the screen, stores the files, then sleeps until a key comes (waking only to
    // blink).
    Key waitKey() override;
    // Takes a key the page holds, without sleeping.
    std::optional<Key> pollKey() override;
    std::optional<std::string> droppedFile() const override { return keys_.droppedFile(); }

    // Holds the program until deadlineMs (page clock), showing the screen meanwhile; keys
    // typed wait in the page.
    void holdUntil(double deadlineMs);
    // Shows the screen as it is now.
    void refresh();
    // Puts the changed files in IndexedDB and waits until they are there. A failure is
    // shown on the page, once until storing works again, and the program goes on.
    void storeFiles();

  private:
    void takePageKeys();

    const Screen& screen_;
    WebDisplay& display_;
    TypedKeys keys_;
    bool ready_ = false;
    bool storeFailing_ = false;
};

}  // namespace kifuban::web
