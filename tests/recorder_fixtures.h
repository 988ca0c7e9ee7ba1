// Keys and readers for the recorder tests: the details form answered, the files of a games
// folder, the cursor found on the board picture.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "board/board.h"
#include "platform/picture.h"
#include "recorder/recorder.h"
#include "tests/replay_fixtures.h"

namespace kifuban::recorder_test {

using namespace replay_test;

// The form answered line by line, confirmed with "x", and the two instruction screens
// dismissed: the keys that reach move entry.
inline std::string detailsKeys(std::string_view player1, std::string_view player2,
                               std::string_view date, std::string_view winner,
                               std::string_view handicap) {
    std::string keys;
    for (std::string_view answer : {player1, player2, date, winner, handicap}) {
        keys += answer;
        keys += "<ENTER>";
    }
    return keys + "xyz";
}
inline std::string noHandicap() {
    return detailsKeys("Alice", "Bob", "May 1, 2026", "Black", "0");
}

inline ScreenRun record(const TempDir& games, std::string_view keys) {
    return runScreen(games, keys, [](Program& p) { RecordNewGame(p); });
}

// Every file of a folder with its bytes.
inline std::map<std::string, std::string> folderBytes(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] = test_support::readFile(entry.path());
    return files;
}

inline bool exists(const TempDir& games, const std::string& name) {
    return std::filesystem::exists(games.path() / name);
}
inline std::string fileOf(const TempDir& games, const std::string& name) {
    return test_support::readFile(games.path() / name);
}

// The point whose cursor box (x - 7 to x + 7, y - 5 to y + 5, all green) is on the board;
// nothing when there is none or more than one.
inline std::optional<BoardPoint> cursorPoint(const Picture& picture) {
    std::optional<BoardPoint> found;
    int count = 0;
    for (int column = 1; column <= 19; ++column) {
        for (int row = 1; row <= 19; ++row) {
            const auto [x, y] = pixelOfPoint({column, row});
            bool box = true;
            for (int dy = -5; dy <= 5 && box; ++dy) {
                for (int dx = -7; dx <= 7 && box; ++dx)
                    box = picture.at(x + dx, y + dy) == 2;
            }
            if (box) {
                found = BoardPoint{column, row};
                ++count;
            }
        }
    }
    return count == 1 ? found : std::nullopt;
}

}  // namespace kifuban::recorder_test
