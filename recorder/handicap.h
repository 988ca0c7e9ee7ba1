// Handicap stones: the fixed star points for each count, drawn and written before the first
// move of a new recording.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>

#include "records/board_point.h"

namespace kifuban {

struct Recording;

// The points of one handicap count, in the order they are drawn and written.
struct HandicapPoints {
    std::array<BoardPoint, 9> points{};
    std::size_t count = 0;

    // These points followed by more: each count is built from a smaller one.
    constexpr HandicapPoints extendedBy(std::initializer_list<BoardPoint> more) const {
        HandicapPoints extended = *this;
        for (BoardPoint point : more)
            extended.points.at(extended.count++) = point;
        return extended;
    }
    std::span<const BoardPoint> list() const { return {points.data(), count}; }
};

namespace handicap_pattern {
inline constexpr HandicapPoints None{};
inline constexpr HandicapPoints Two = None.extendedBy({{16, 4}, {4, 16}});
inline constexpr HandicapPoints Three = Two.extendedBy({{16, 16}});
inline constexpr HandicapPoints Four = Three.extendedBy({{4, 4}});
inline constexpr HandicapPoints Five = Four.extendedBy({{10, 10}});
inline constexpr HandicapPoints Six = Four.extendedBy({{4, 10}, {16, 10}});
inline constexpr HandicapPoints Seven = Six.extendedBy({{10, 10}});
inline constexpr HandicapPoints Eight = Six.extendedBy({{10, 4}, {10, 16}});
inline constexpr HandicapPoints Nine = Eight.extendedBy({{10, 10}});
}  // namespace handicap_pattern

// HandicapPattern for counts 0 to 9; 0 and 1 have no points.
inline constexpr std::array<HandicapPoints, 10> HandicapPattern{
    handicap_pattern::None,  handicap_pattern::None, handicap_pattern::Two, handicap_pattern::Three,
    handicap_pattern::Four,  handicap_pattern::Five, handicap_pattern::Six, handicap_pattern::Seven,
    handicap_pattern::Eight, handicap_pattern::Nine};

// Draws a black stone on each point of the count's pattern and writes one "H" record for
// each, in pattern order; then Black counts as having moved, so White plays first. For
// counts 0 and 1 nothing is drawn and Black plays first.
void setHandicapStones(Recording& recording, int handicapCount);

}  // namespace kifuban
