// The board screen against pictures kept in tests/golden. KIFUBAN_UPDATE_GOLDEN=1 rewrites
// them from the current drawing; a mismatch leaves the actual picture in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "board/board.h"
#include "board/stones.h"
#include "frame/game_cursor.h"
#include "platform/headless/snapshot.h"
#include "platform/screen.h"

namespace kifuban {
namespace {

void expectMatchesGolden(const Picture& actual, const std::string& name) {
    const std::filesystem::path golden =
        std::filesystem::path(KIFUBAN_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
    const char* update = std::getenv("KIFUBAN_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        headless::writePalettePng(actual, golden);
        std::cout << "rewrote " << golden.string() << "\n";
        return;
    }
    Picture expected;
    const bool read = headless::readPalettePng(golden, expected);
    if (read && expected == actual)
        return;

    const std::filesystem::path dir = std::filesystem::path(KIFUBAN_BINARY_DIR) / "golden-actual";
    std::filesystem::create_directories(dir);
    const std::filesystem::path out = dir / (name + ".png");
    headless::writePalettePng(actual, out);
    int differing = 0;
    for (int y = 0; read && y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x)
            differing += expected.at(x, y) != actual.at(x, y);
    }
    ADD_FAILURE() << (read ? std::to_string(differing) + " pixels differ from "
                           : std::string("cannot read "))
                  << golden.string() << "; the actual picture is " << out.string()
                  << " (KIFUBAN_UPDATE_GOLDEN=1 rewrites the golden pictures)";
}

// The record's point shows its stone, or for an "E" the empty point; an "E" counts a capture
// for the last stone's colour and the counts are shown.
void put(Screen& screen, GameCursor& cursor, const char* text) {
    const MoveRecord record = MoveRecord::fromBytes(text);
    showPoint(screen, pointOfRecord(record), locateRecord(record, cursor));
    if (record.kind == kind::Erase) {
        Shown shown;
        countCapture(cursor, shown);
        showCaptures(screen, cursor.blackCaptures, cursor.whiteCaptures);
    }
}

TEST(BoardGolden, EmptyBoard) {
    Screen screen;
    drawEmptyBoard(screen);
    drawCapturesPanel(screen);
    expectMatchesGolden(screen.picture(), "empty_board");
}

TEST(BoardGolden, BoardWithStones) {
    Screen screen;
    GameCursor cursor;
    drawEmptyBoard(screen);
    drawCapturesPanel(screen);
    for (const char* move : {"B1604", "W0404", "B1717", "W0316", "B1010", "W1003", "B0101", "W1901",
                             "B0119", "W1919", "B1112", "W1012", "B0911", "W1011"}) {
        put(screen, cursor, move);
    }
    // White's stone at (10, 12) is taken, then Black's at (10, 10): one capture each.
    put(screen, cursor, "B1013");
    put(screen, cursor, "E1012");
    put(screen, cursor, "W0910");
    put(screen, cursor, "E1010");
    EXPECT_EQ(cursor.blackCaptures, 1);
    EXPECT_EQ(cursor.whiteCaptures, 1);
    expectMatchesGolden(screen.picture(), "board_with_stones");
}

}  // namespace
}  // namespace kifuban
