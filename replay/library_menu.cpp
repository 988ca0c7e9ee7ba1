// The library list. It shares the user game menu's background, frame, colours, keys and
// prompt; the page, the count and any filter show on the two rows below the frame.
#include "replay/library_menu.h"

#include <algorithm>
#include <vector>

#include "frame/cues.h"
#include "frame/program.h"
#include "frame/texts.h"
#include "replay/selection_menu.h"

namespace kifuban {

namespace {

constexpr int FirstLineRow = 6;
constexpr int LineColumn = 10;
constexpr int LineWidth = 62;
constexpr int PromptRow = 21;
constexpr int PageRow = 24;
constexpr int StatusRow = 25;
// The light-red field inside the frame.
constexpr int FieldLeft = 5;
constexpr int FieldWidth = 71;

// Line k (0-13) of a page has the key of user slot k + 1: "1"-"9", "0", "A"-"D".
int lineOfKey(char key) {
    if (key >= 'a' && key <= 'z')
        key = static_cast<char>(key - 'a' + 'A');
    for (int slot = 1; slot <= UserSlots; ++slot) {
        if (slotKey(slot) == key)
            return slot - 1;
    }
    return -1;
}

std::string fitted(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

struct ListState {
    std::string typed;                // the search as typed; empty: every line
    std::string key;                  // its search form
    std::vector<std::size_t> shown;   // the lines that pass it, in order
    std::size_t checked = 0;          // lines looked at for `shown` so far
    std::size_t shownGames = 0;       // readable lines among them
    std::size_t page = 0;             // from 0
    std::optional<std::size_t> mark;  // the line of the game just replayed
    std::string message;              // a reason on the status row, until the next key

    std::size_t pages() const {
        return std::max<std::size_t>(1, (shown.size() + LibraryPageLines - 1) / LibraryPageLines);
    }
};

// Takes in the lines read since the last call.
void catchUp(const GameLibrary& library, ListState& s) {
    for (; s.checked < library.lineCount(); ++s.checked) {
        const std::size_t n = s.checked;
        if (s.typed.empty() || library.playersHold(n, s.key)) {
            s.shown.push_back(n);
            if (library.readable(n))
                ++s.shownGames;
        }
    }
}

void refilter(const GameLibrary& library, ListState& s) {
    s.key = library.searchKey(s.typed);
    s.shown.clear();
    s.checked = 0;
    s.shownGames = 0;
    s.page = 0;
    catchUp(library, s);
}

void drawField(Screen& screen, int row) {
    printAt(screen, row, FieldLeft, LightRed, Black, std::string(FieldWidth, FullBlock));
}

void drawLines(Screen& screen, const GameLibrary& library, const ListState& s) {
    for (int k = 0; k < LibraryPageLines; ++k) {
        const int row = FirstLineRow + k;
        drawField(screen, row);
        const std::size_t at = s.page * LibraryPageLines + static_cast<std::size_t>(k);
        if (at >= s.shown.size())
            continue;
        const std::size_t n = s.shown[at];
        const LibraryLine line = library.line(n);
        const int bar = s.mark == n ? Cyan : LightGrey;
        std::string text = std::string(" ") + slotKey(k + 1) + ". ";
        if (line.readable) {
            const IndexRecord& h = line.header;
            text += h.player1 + " vs " + h.player2 + "  " + h.date + "  " + h.winner;
            printAt(screen, row, LineColumn, Black, bar, fitted(text, LineWidth));
        } else {
            // The name cut short enough to leave the reason room on the line.
            text += line.name.substr(0, 24) + ": " + line.reason;
            printAt(screen, row, LineColumn, DarkGrey, bar, fitted(text, LineWidth));
        }
        printAt(screen, row, LineColumn + 1, Magenta, bar, std::string(1, slotKey(k + 1)) + ".");
    }
}

void drawFoot(Screen& screen, const GameLibrary& library, const ListState& s) {
    std::string page = "Page " + groupedNumber(s.page + 1) + " of " + groupedNumber(s.pages()) +
                       ", " + groupedNumber(s.shownGames) +
                       (s.shownGames == 1 ? " game" : " games");
    if (!s.typed.empty())
        page += "   Players holding \"" + s.typed + "\"";
    printAt(screen, PageRow, 1, Magenta, Black, fitted(" " + page, MaxColumns));
    std::string status;
    int colour = LightGrey;
    if (!s.message.empty()) {
        status = s.message;
        colour = LightRed;
    } else if (!library.complete()) {
        status = "Reading the library ... " + groupedNumber(library.gameCount()) + " games";
    } else if (!s.typed.empty()) {
        status = "/ = search again (an empty text shows all " + groupedNumber(library.gameCount()) +
                 " games)";
    } else {
        status = "PgDn PgUp Home End = pages   / = search by player";
    }
    // The last cell stays blank: printing into it would scroll a real text screen.
    printAt(screen, StatusRow, 1, colour, Black, fitted(" " + status, MaxColumns - 1));
}

void drawPrompt(Screen& screen) {
    drawField(screen, PromptRow);
    drawSelectionPrompt(screen, Magenta, LightGrey, PromptRow);
}

void drawList(Screen& screen, const GameLibrary& library, const ListState& s) {
    screen.setColour(Black, Black);
    screen.clearScreen();
    // 80 columns whatever came before: the list may be the first screen after the opening
    // ones, which leave the 40-column mode; after a replay this also leaves the graphics mode.
    screen.setTextMode(80);
    const std::string background(79, FullBlock);
    for (int row = 1; row <= 23; ++row)
        printAt(screen, row, 1, LightRed, Black, background);
    drawSelectionFrame(screen, DarkGrey);
    printAt(screen, 4, 26, Magenta, Black, " LIBRARY Games for Selection ");
    drawLines(screen, library, s);
    drawPrompt(screen);
    drawFoot(screen, library, s);
}

// The search text, typed on the prompt's row as the details form takes an answer.
std::string askForPlayer(Program& program) {
    Screen& screen = program.screen;
    drawField(screen, PromptRow);
    printAt(screen, PromptRow, 12, Magenta, Black, " PLAYER holding ");
    printAt(screen, PromptRow, 29, LightGrey, Black, std::string(33, FullBlock));
    screen.setColour(Black, LightGrey);
    screen.locate(PromptRow, 30);
    screen.showCursor(true);
    std::string typed = readLine(program.keyboard, screen);
    screen.showCursor(false);
    while (!typed.empty() && typed.back() == ' ')
        typed.pop_back();
    return typed;
}

// The page the key turns to, or nullopt when it turns none (a key that is no page key, or
// one that would leave the page where it is).
std::optional<std::size_t> turnedPage(const Key& key, const ListState& s) {
    if (key.ch != 0)
        return std::nullopt;
    const std::size_t last = s.pages() - 1;
    switch (key.scan) {
        case scan::PgDn:
        case scan::Right:
            return s.page < last ? std::optional(s.page + 1) : std::nullopt;
        case scan::PgUp:
        case scan::Left:
            return s.page > 0 ? std::optional(s.page - 1) : std::nullopt;
        case scan::Home:
            return s.page > 0 ? std::optional<std::size_t>(0) : std::nullopt;
        case scan::End:
            return s.page < last ? std::optional(last) : std::nullopt;
        default:
            return std::nullopt;
    }
}

bool isPageKey(const Key& key) {
    return key.ch == 0 &&
           (key.scan == scan::PgDn || key.scan == scan::PgUp || key.scan == scan::Right ||
            key.scan == scan::Left || key.scan == scan::Home || key.scan == scan::End);
}

// Reads on until the next key comes, showing the count as it grows, and the lines of the
// page as they arrive.
Key nextKey(Program& program, GameLibrary& library, ListState& s) {
    while (!library.complete()) {
        if (const std::optional<Key> key = program.keyboard.pollKey())
            return *key;
        const std::size_t before = s.shown.size();
        library.readMore();
        catchUp(library, s);
        const std::size_t pageEnd = (s.page + 1) * LibraryPageLines;
        if (before < pageEnd && s.shown.size() > before)
            drawLines(program.screen, library, s);
        drawFoot(program.screen, library, s);
    }
    return program.keyboard.waitKey();
}

}  // namespace

std::string groupedNumber(std::size_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

void LibraryMenu(Program& program, GameLibrary& library) {
    ListState s;
    // The first page before anything is drawn; the rest while the user looks at it.
    while (!library.complete() && library.lineCount() < LibraryPageLines)
        library.readMore();
    refilter(library, s);
    for (;;) {
        drawList(program.screen, library, s);
        for (;;) {
            const Key key = nextKey(program, library, s);
            const bool hadMessage = !s.message.empty();
            s.message.clear();
            if (key.ch == static_cast<std::uint8_t>(EscChar)) {
                play(program.tones, LeaveCue);
                return;
            }
            if (isPageKey(key)) {
                if (const auto page = turnedPage(key, s)) {
                    s.page = *page;
                    drawLines(program.screen, library, s);
                } else {
                    play(program.tones, RejectCue);
                }
                drawFoot(program.screen, library, s);
                continue;
            }
            if (key.ch == '/') {
                play(program.tones, AcceptCue);
                s.typed = askForPlayer(program);
                refilter(library, s);
                break;  // drawn again whole
            }
            const int k = key.ch == 0 ? -1 : lineOfKey(static_cast<char>(key.ch));
            const std::size_t at =
                s.page * LibraryPageLines + static_cast<std::size_t>(std::max(k, 0));
            if (k < 0 || at >= s.shown.size()) {
                play(program.tones, RejectCue);
                if (hadMessage)
                    drawFoot(program.screen, library, s);
                drawPrompt(program.screen);
                continue;
            }
            const std::size_t n = s.shown[at];
            std::optional<OpenedGame> game;
            if (library.readable(n))
                game = library.open(program, n);
            if (!game) {
                // The line may have just turned out unreadable: it shows so, and the count
                // no longer holds it.
                play(program.tones, RejectCue);
                s.shownGames = 0;
                for (std::size_t shown : s.shown) {
                    if (library.readable(shown))
                        ++s.shownGames;
                }
                s.message = library.problem(n);
                drawLines(program.screen, library, s);
                drawFoot(program.screen, library, s);
                drawPrompt(program.screen);
                continue;
            }
            ReplaySession session(program.betweenGames);
            replayOpenedGame(program, session, *game);
            s.mark = n;
            break;  // the list again, at the same page
        }
    }
}

}  // namespace kifuban
