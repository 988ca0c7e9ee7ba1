// The library: the games of an SGF collection or of a folder of SGF files, listed in the
// look and keys of the user game menu, a page at a time, with a search by player. The list
// reads the library as it goes, between keys, so that a page shows long before a large
// library has been read to its end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "records/user_index.h"
#include "replay/game_menus.h"

namespace kifuban {

struct Program;

// One line of the list: a game with its header texts, or something that cannot be read.
struct LibraryLine {
    bool readable = false;
    IndexRecord header;  // readable: as the replay's header shows it
    std::string name;    // not readable: the file (and game), code page 437
    std::string reason;  // not readable: why, in short, code page 437
};

// What the list is shown from; the SGF side of the program provides it.
class GameLibrary {
  public:
    virtual ~GameLibrary() = default;
    // Reads on a little (a few milliseconds of work); returns true when all is read.
    virtual bool readMore() = 0;
    virtual bool complete() const = 0;
    // The lines read so far, and how many of them are games that can be read.
    virtual std::size_t lineCount() const = 0;
    virtual std::size_t gameCount() const = 0;
    virtual LibraryLine line(std::size_t n) const = 0;
    virtual bool readable(std::size_t n) const = 0;
    // The form a typed text (code page 437) is searched in, and whether the players' names
    // of line n hold it; an unreadable line holds none.
    virtual std::string searchKey(std::string_view typed) const = 0;
    virtual bool playersHold(std::size_t n, const std::string& key) const = 0;
    // The one line that says why line n cannot be replayed (code page 437).
    virtual std::string problem(std::size_t n) const = 0;
    // Readies line n for the replay: its records held in the program's files. Nothing when
    // it cannot be converted; the line then counts as unreadable, with its reason.
    virtual std::optional<OpenedGame> open(Program& program, std::size_t n) = 0;
};

// Lines on one page: as many as the user game menu has slots.
inline constexpr int LibraryPageLines = UserSlots;

// The list; returns when the user presses ESC on it. A game's key replays it as the same
// game opened on its own; the list comes back at the same page with that game marked.
void LibraryMenu(Program& program, GameLibrary& library);

// "8,231".
std::string groupedNumber(std::size_t n);

}  // namespace kifuban
