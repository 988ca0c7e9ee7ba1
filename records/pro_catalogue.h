// The stored professional games: one fixed table, in menu order, with everything the menu,
// the replay header, the result panel and the SGF export need about each game.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kifuban {

// The player every stored game features; exactly seven characters.
inline constexpr std::string_view featuredPlayerName = "Shusaku";
// The same player's full name, for exports that want it.
inline constexpr std::string_view featuredPlayerFullName = "Honinbo Shusaku";

inline constexpr int ProGameCount = 18;

struct ProGameEntry {
    char key;      // "1"-"9", "0", "A"-"H"
    int titleRow;  // where the menu prints the title
    int titleColumn;
    int opponent;                   // 1-11: rows with the same number share the names below
    std::string_view shortName;     // at most 11 characters, used in the title
    std::string_view opponentText;  // at most 13 characters with 0-2 leading blanks
    std::string_view opponentFullName;
    std::string_view colourMarker;  // "(B)" or "(W)": the colour the featured player had
    std::string_view resultText;    // exactly 14 characters
    std::string_view dateText;      // exactly 13 characters
};

extern const std::array<ProGameEntry, ProGameCount> ProGameCatalogue;

// The row for a key (upper case only), or nullptr.
const ProGameEntry* findProGame(char key);
// The row whose file name is PGAME<key>.GAM (case as written), or nullptr.
const ProGameEntry* findProGameByFile(std::string_view fileName);
// "PGAME" + key + ".GAM".
std::string proGameFile(const ProGameEntry& entry);
// The 30-character menu title: " k. Shusaku (W) vs Name       ".
std::string proGameTitle(const ProGameEntry& entry);

}  // namespace kifuban
