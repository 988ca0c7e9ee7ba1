// The keys a backend holds for the program, in the order they came: typed keys and files
// dropped on the window, each of those delivered as a scan::FileDropped key with its path.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "platform/keyboard.h"

namespace kifuban {

class TypedKeys {
  public:
    void push(const Key& key) { keys_.push_back({key, std::nullopt}); }
    void pushDroppedFile(std::string path) {
        keys_.push_back({Key{0, scan::FileDropped}, std::move(path)});
    }
    bool empty() const { return keys_.empty(); }
    // Takes the first key; call only when not empty. Its file, for a dropped one, is what
    // droppedFile() gives until the next take.
    Key take() {
        Typed typed = std::move(keys_.front());
        keys_.pop_front();
        lastDropped_ = std::move(typed.dropped);
        return typed.key;
    }
    const std::optional<std::string>& droppedFile() const { return lastDropped_; }

  private:
    struct Typed {
        Key key;
        std::optional<std::string> dropped;
    };
    std::deque<Typed> keys_;
    std::optional<std::string> lastDropped_;
};

}  // namespace kifuban
