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

// The stone a record's kind plays: "B" black, "W" white, every other kind none (empty).
constexpr Stone stoneOfKind(char k) {
    return k == kind::Black ? Stone::Black : k == kind::White ? Stone::White : Stone::Empty;
}
// The kind letter of a stone played: "B" or "W".
constexpr char kindOfStone(Stone stone) {
    return stone == Stone::White ? kind::White : kind::Black;
}
// The other player's colour; empty (no stone yet) gives black, who begins.
constexpr Stone opposite(Stone stone) {
    return stone == Stone::Black ? Stone::White : Stone::Black;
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

// The writer's side: a column or row 1 to 19 as two digits with a leading zero.
std::array<char, 2> encodePointCode(int line);

// A record of this kind at an intersection: the column and row as their codes, "01" to "19".
MoveRecord pointRecord(char kind, BoardPoint point);
// The intersection a record names, by decodePointCode of its two codes: always on the board.
BoardPoint pointOfRecord(const MoveRecord& record);

// The record that ends every game: the bytes 39 39 20 20 20 0D 0A.
inline constexpr MoveRecord EndRecord{kind::End, {'9', ' '}, {' ', ' '}};

}  // namespace kifuban
