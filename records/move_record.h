// One 7-byte record of a game move file: kind letter, two-digit column code, two-digit row
// code, carriage return, line feed.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "records/board_point.h"

namespace kifuban {

inline constexpr std::size_t MoveRecordLength = 7;

// MoveKind letters.
namespace kind {
inline constexpr char Black = 'B';
inline constexpr char White = 'W';
inline constexpr char Erase = 'E';
inline constexpr char Handicap = 'H';
inline constexpr char End = '9';
}  // namespace kind

// A "B" or "W" record: a stone played, as against its captures, handicap stones and the end.
constexpr bool isMoveKind(char k) {
    return k == kind::Black || k == kind::White;
}

struct MoveRecord {
    char kind = 0;
    std::array<char, 2> column{0, 0};
    std::array<char, 2> row{0, 0};

    // The record's seven bytes, ending in CR LF.
    std::string bytes() const;
    // From the first five bytes of a record; missing bytes read as 0.
    static MoveRecord fromBytes(std::string_view bytes);
    bool operator==(const MoveRecord&) const = default;
};

// A two-byte point code: "01" to "18" give 1 to 18; every other value, "19" included, gives 19.
int decodePointCode(const std::array<char, 2>& code);

enum class PixelAxis { X, Y };
// The writer's side: on the x axis x = 10 + 25 k (k 0-17) gives the code of k + 1, "01" to
// "18"; on the y axis the same with y = 10 + 18 k. Every other pixel gives "19".
std::array<char, 2> encodePointCode(int pixel, PixelAxis axis);

// A record of this kind at an intersection: the column and row as their codes, "01" to "19".
MoveRecord pointRecord(char kind, BoardPoint point);

// The record that ends every game: the bytes 39 39 20 20 20 0D 0A.
inline constexpr MoveRecord EndRecord{kind::End, {'9', ' '}, {' ', ' '}};

}  // namespace kifuban
