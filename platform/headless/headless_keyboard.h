// The headless keyboard: plays a key script. Keys up to the next barrier are typed ahead at
// once; a barrier (<SNAP>, <PAUSE>) is crossed only when the program has read every key
// before it and waits for another.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_tones.h"
#include "platform/headless/key_script.h"
#include "platform/keyboard.h"
#include "platform/typed_keys.h"

namespace kifuban {
class Screen;
}

namespace kifuban::headless {

class HeadlessKeyboard : public Keyboard {
  public:
    HeadlessKeyboard(std::vector<ScriptItem> script, const Screen& screen, HeadlessTones& tones,
                     std::filesystem::path outDir);

    // Throws InputExhausted when the script is used up.
    Key waitKey() override;
    // With no key typed ahead, crosses the next barrier first; throws InputExhausted when
    // the script is used up.
    std::optional<Key> pollKey() override;
    std::optional<std::string> droppedFile() const override { return buffer_.droppedFile(); }

  private:
    void typeAhead();     // moves the keys up to the next barrier into the buffer
    void crossBarrier();  // takes the next barrier (or throws InputExhausted), then types ahead

    std::vector<ScriptItem> script_;
    std::size_t next_ = 0;
    TypedKeys buffer_;
    const Screen& screen_;
    HeadlessTones& tones_;
    std::filesystem::path outDir_;
};

}  // namespace kifuban::headless
