// Small game files, cue names and board readers for the replay and menu tests.
#pragma once

#include <cctype>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "frame/program.h"
#include "platform/picture.h"
#include "platform/record_files.h"
#include "platform/screen.h"
#include "platform/stop.h"
#include "records/add_user_game.h"
#include "records/move_record.h"
#include "records/pro_catalogue.h"
#include "records/user_index.h"
#include "replay/game_menus.h"
#include "tests/support/headless_run.h"
#include "tests/support/screen_text.h"

namespace kifuban::replay_test {

using test_support::HeadlessProgram;
using test_support::TempDir;
using test_support::ToneLine;

// Game move file bytes from five-character records ("B0505", "9    ").
inline std::string gameBytes(std::initializer_list<std::string_view> records) {
    std::string bytes;
    for (std::string_view r : records) {
        bytes += r;
        bytes += "\r\n";
    }
    return bytes;
}

// Adds a user game to the games folder as the program itself would, through addUserGame:
// its moves in the first free slot's UGAMEn.GAM, its index record through writeIndexRecord.
// Returns the slot.
inline int addUserGame(const TempDir& games, std::string_view player1, std::string_view player2,
                       std::string_view date, std::string_view winner,
                       std::initializer_list<std::string_view> records) {
    std::vector<MoveRecord> moves;
    for (std::string_view r : records)
        moves.push_back(MoveRecord::fromBytes(r));
    RecordFiles files(games.path());
    UserIndex index;
    return kifuban::addUserGame(files, index, player1, player2, date, winner, moves);
}

// The cues heard, by name, from the tones they queued.
inline std::vector<std::string> cueNames(const std::vector<ToneLine>& tones) {
    std::vector<std::string> names;
    std::size_t i = 0;
    auto freq = [&](std::size_t k) { return k < tones.size() ? tones[k].frequency_hz : 0.0; };
    while (i < tones.size()) {
        const double f = freq(i);
        if (f == 570 && freq(i + 1) == 615) {
            names.emplace_back("Accept"), i += 3;
        } else if (f == 570) {
            names.emplace_back("Stone"), i += 2;
        } else if (f == 540) {
            names.emplace_back("Leave"), i += 3;
        } else if (f == 100) {
            names.emplace_back("Reject"), i += 3;
        } else if (f == 200) {
            names.emplace_back("Clack"), i += 5;
        } else {
            names.emplace_back("?" + std::to_string(f)), i += 1;
        }
    }
    return names;
}

using test_support::cellText;

enum class PointShows { Empty, BlackStone, WhiteStone, Other };

// What the intersection (column, row) shows, judged from the pixels around it off the grid
// lines: all board colour is empty, nearly all black or white is a stone.
inline PointShows pointShows(const Picture& picture, int column, int row) {
    const auto [x, y] = pixelOfPoint({column, row});
    int total = 0, board = 0, black = 0, white = 0;
    for (int dy = -5; dy <= 5; ++dy) {
        for (int dx = -8; dx <= 8; ++dx) {
            if (dx == 0 || dy == 0)
                continue;
            ++total;
            const int c = picture.at(x + dx, y + dy);
            board += c == 12;
            black += c == 0;
            white += c == 15;
        }
    }
    if (board == total)
        return PointShows::Empty;
    if (black * 10 >= total * 9)
        return PointShows::BlackStone;
    if (white * 10 >= total * 9)
        return PointShows::WhiteStone;
    return PointShows::Other;
}

// One in-process run of a screen in a games folder; the screen runs until it returns or the
// keys run out.
struct ScreenRun {
    std::unique_ptr<HeadlessProgram> headless;
    bool keysRanOut = false;

    std::unique_ptr<ReplaySession> game = nullptr;  // the game replayed, for runs that replay one

    Program& program() { return headless->program(); }
    const Screen& screen() const { return headless->screen(); }
    const ReplaySession& session() const {
        if (!game)
            throw std::logic_error("this run replayed no game of its own");
        return *game;
    }
    std::vector<std::string> cues() const { return cueNames(headless->toneLines()); }
};

inline ScreenRun runScreen(const TempDir& games, std::string_view keys,
                           const std::function<void(Program&)>& screen) {
    ScreenRun run{std::make_unique<HeadlessProgram>(keys, games.path())};
    try {
        screen(run.program());
    } catch (const InputExhausted&) {
        run.keysRanOut = true;
    }
    return run;
}

// Replays one game as the menus do after a choice, with the session kept for the test to
// read: keys[0] chooses the stored game (as in the stored-game menu), the rest drive the
// replay. Unlike the menu, nothing is drawn after the replay returns.
inline ScreenRun storedGame(const TempDir& games, std::string_view keys) {
    const ProGameEntry* entry = findProGame(static_cast<char>(std::toupper(keys.at(0))));
    if (entry == nullptr)
        throw std::logic_error("no stored game has the key " + std::string(1, keys[0]));
    ScreenRun run{std::make_unique<HeadlessProgram>(keys.substr(1), games.path())};
    run.game = std::make_unique<ReplaySession>(run.program().betweenGames);
    try {
        replayProGame(run.program(), *run.game, *entry);
    } catch (const InputExhausted&) {
        run.keysRanOut = true;
    }
    return run;
}

// Every cell of the screen, for whole-screen comparisons.
inline std::vector<TextCell> allCells(const Screen& screen) {
    std::vector<TextCell> cells;
    for (int row = 1; row <= TextRows; ++row) {
        for (int column = 1; column <= screen.columns(); ++column) {
            cells.push_back(screen.cell(row, column));
        }
    }
    return cells;
}

}  // namespace kifuban::replay_test
