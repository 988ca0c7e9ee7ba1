// The catalogue of the 18 stored games. Opponent names are the historical players of each
// game; the short name fills the menu title, the text is centred for the replay header.
#include "records/pro_catalogue.h"

#include "records/game_file.h"

namespace kifuban {

namespace {

// Holds the fixed table of stored games and finds an entry by its key or its file name. Each entry
// takes its opponent's three names from a separate table by number, so a player met in several
// games is spelled in one place. The file name and the menu title are not stored but built from
// the entry when asked for.
struct Opponent {
    std::string_view shortName;
    std::string_view text;
    std::string_view fullName;
};

// By opponent number; index 0 is unused.
constexpr std::array<Opponent, 12> Opponents{{
    {"", "", ""},
    {"Mizutani", "  Mizutani", "Mizutani Junsaku"},
    {"Takegawa", "  Takegawa", "Takegawa Yasaburo"},
    {"Ota Yuzo", "  Ota Yuzo", "Ota Yuzo"},
    {"Yasui", "Yasui Sanchi", "Yasui Sanchi"},
    {"Sekiyama", "  Sekiyama", "Sekiyama Sendayu"},
    {"Hayashi", "  Hayashi", "Hayashi Hakuei Monnyu"},
    {"Sakaguchi", "  Sakaguchi", "Sakaguchi Sentoku"},
    {"Matsumoto", "  Matsumoto", "Inoue Matsumoto Inseki"},
    {"Gennan", "Gennan Inseki", "Inoue Gennan Inseki"},
    {"Ito Showa", "  Ito Showa", "Ito Showa"},
    {"Shuho", "Honinbo Shuho", "Honinbo Shuho"},
}};

// Copies the opponent's names into the entry as views of string literals, which live as long as
// the program. The number indexes Opponents directly and must be 1 to 11 to name a player.
constexpr ProGameEntry entry(char key, int row, int column, int opponent, std::string_view marker,
                             std::string_view result, std::string_view date) {
    const Opponent& o = Opponents[static_cast<std::size_t>(opponent)];
    return ProGameEntry{key,    row,        column, opponent, o.shortName,
                        o.text, o.fullName, marker, result,   date};
}

}  // namespace

// Keys run '1' to '9', then '0', then 'A' to 'H': nine entries at column 8 and nine at column 43,
// each on rows 8 to 16. Results are padded to 14 characters and dates to 13, so keep those widths
// when editing.
const std::array<ProGameEntry, ProGameCount> ProGameCatalogue{{
    entry('1', 8, 8, 1, "(W)", " White, +1 pt ", " May 14, 1844"),
    entry('2', 9, 8, 2, "(W)", " White Resigns", " Feb 28, 1847"),
    entry('3', 10, 8, 3, "(B)", " Black, +1 pt ", "Sept 30, 1849"),
    entry('4', 11, 8, 4, "(B)", " Black Resigns", " Nov 17, 1849"),
    entry('5', 12, 8, 5, "(W)", " White Resigns", " June 5, 1851"),
    entry('6', 13, 8, 6, "(B)", " Black, +7 pts", " Nov 17, 1851"),
    entry('7', 14, 8, 3, "(B)", " White Resigns", " Feb 15, 1853"),
    entry('8', 15, 8, 3, "(W)", " Black, +2 pts", " Mar 15, 1853"),
    entry('9', 16, 8, 3, "(W)", " White, +5 pts", "June 23, 1853"),
    entry('0', 8, 43, 3, "(B)", "     Jigo     ", " Nov 28, 1853"),
    entry('A', 9, 43, 7, "(B)", " White Resigns", " Nov 17, 1853"),
    entry('B', 10, 43, 4, "(W)", " White, +1 pt ", " Nov 18, 1853"),
    entry('C', 11, 43, 8, "(W)", " Black Resigns", " Nov 17, 1854"),
    entry('D', 12, 43, 9, "(B)", " White Resigns", " Apr 19, 1855"),
    entry('E', 13, 43, 10, "(W)", " Black Resigns", " Nov 17, 1856"),
    entry('F', 14, 43, 11, "(W)", " Black Resigns", " Dec 22, 1857"),
    entry('G', 15, 43, 10, "(B)", " Black, +9 pts", " Nov 17, 1859"),
    entry('H', 16, 43, 11, "(W)", " White, +3 pts", "Sept 29, 1861"),
}};

// The key must match exactly, so 'a' does not find game 'A'. The pointer leads into the table
// itself and stays valid; an unknown key gives null.
const ProGameEntry* findProGame(char key) {
    for (const ProGameEntry& e : ProGameCatalogue) {
        if (e.key == key)
            return &e;
    }
    return nullptr;
}

// Builds each entry's name and compares it whole, so a name with a folder in front is not found.
const ProGameEntry* findProGameByFile(std::string_view fileName) {
    for (const ProGameEntry& e : ProGameCatalogue) {
        if (proGameFile(e) == fileName)
            return &e;
    }
    return nullptr;
}

std::string proGameFile(const ProGameEntry& entry) {
    return proGameFileName(entry.key);
}

std::string proGameTitle(const ProGameEntry& entry) {
    std::string title = std::string(" ") + entry.key + ". ";
    title += featuredPlayerName;
    title += ' ';
    title += entry.colourMarker;
    title += " vs ";
    std::string name(entry.shortName);
    // Pads the name to 11 characters, so "Mizutani" gets three spaces and titles stay equally
    // long. A name over 11 would be cut; the longest here has 9.
    name.resize(11, ' ');
    return title + name;
}

}  // namespace kifuban
