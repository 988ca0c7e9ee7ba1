// Reading text back from the screen's cells, for tests that compare what a screen printed.
#pragma once

#include <string>

#include "platform/screen.h"

namespace kifuban::test_support {

// The characters of `length` cells from (row, column) on.
inline std::string cellText(const Screen& screen, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c)
        text.push_back(static_cast<char>(screen.cell(row, c).code));
    return text;
}

// The whole row, as wide as the current mode.
inline std::string rowText(const Screen& screen, int row) {
    return cellText(screen, row, 1, screen.columns());
}

}  // namespace kifuban::test_support
