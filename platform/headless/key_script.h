// The headless runner's key script: keys, snapshot barriers and pauses.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/keyboard.h"

namespace kifuban::headless {

struct Snapshot {
    std::string name;
};
struct Pause {
    double ms = 0;
};
// A file dropped on the window: it arrives among the keys, in script order.
struct Drop {
    std::string path;
};
using ScriptItem = std::variant<Key, Snapshot, Pause, Drop>;

// Parses a script: each character is that key (UTF-8 text typed in code page 437),
// <ESC> <ENTER> <BS> <TAB> <UP> <DOWN> <LEFT> <RIGHT> <HOME> <END> <PGUP> <PGDN> <INS> <DEL>
// <F1>..<F10> are those keys, <KP0>..<KP9> the keypad's digits (Num Lock on),
// <REPEAT:key> (a key name as above without its brackets, or one character) the keyboard's
// repeat of that key held down, <LT> is "<", <SNAP:name> and <PAUSE:ms> are barriers,
// <DROP:path> drops that file on the window. Line ends are ignored.
// Throws std::invalid_argument naming the first bad token.
std::vector<ScriptItem> parseKeyScript(std::string_view text);

}  // namespace kifuban::headless
