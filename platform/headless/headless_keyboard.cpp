#include "platform/headless/headless_keyboard.h"

#include <type_traits>
#include <utility>

#include "platform/headless/snapshot.h"
#include "platform/stop.h"

namespace kifuban::headless {

HeadlessKeyboard::HeadlessKeyboard(std::vector<ScriptItem> script, const Screen& screen,
                                   HeadlessTones& tones, std::filesystem::path outDir)
    : script_(std::move(script)), screen_(screen), tones_(tones), outDir_(std::move(outDir)) {
    typeAhead();
}

void HeadlessKeyboard::typeAhead() {
    while (next_ < script_.size()) {
        if (const Key* key = std::get_if<Key>(&script_[next_])) {
            buffer_.push(*key);
        } else if (const Drop* drop = std::get_if<Drop>(&script_[next_])) {
            buffer_.pushDroppedFile(drop->path);
        } else {
            return;
        }
        ++next_;
    }
}

void HeadlessKeyboard::crossBarrier() {
    if (next_ >= script_.size())
        throw InputExhausted{};
    std::visit(
        [this](const auto& item) {
            using T = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<T, Snapshot>) {
                writeSnapshot(screen_, outDir_, item.name);
            } else if constexpr (std::is_same_v<T, Pause>) {
                tones_.advance(item.ms);
            }  // keys and drops are typed ahead, never crossed
        },
        script_[next_]);
    ++next_;
    typeAhead();
}

Key HeadlessKeyboard::waitKey() {
    while (buffer_.empty())
        crossBarrier();
    return buffer_.take();
}

std::optional<Key> HeadlessKeyboard::pollKey() {
    // A poll that finds nothing is the program looking for the next key, so it crosses one
    // barrier. With nothing left at all the run ends, as it would in a key wait: a program
    // that polls in a loop would otherwise spin for ever on a virtual clock that never moves.
    if (buffer_.empty())
        crossBarrier();
    if (buffer_.empty())
        return std::nullopt;
    return buffer_.take();
}

}  // namespace kifuban::headless
