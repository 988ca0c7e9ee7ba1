// Encoding and decoding of MoveRecord.
#include "records/move_record.h"

namespace kifuban {

// Converts move records to and from their bytes, and board lines to and from two-digit codes.
std::string MoveRecord::bytes() const {
    return std::string{kind, column[0], column[1], row[0], row[1], '\r', '\n'};
}

MoveRecord MoveRecord::fromBytes(std::string_view bytes) {
    auto at = [bytes](std::size_t i) { return i < bytes.size() ? bytes[i] : '\0'; };
    return MoveRecord{at(0), {at(1), at(2)}, {at(3), at(4)}};
}

int decodePointCode(const std::array<char, 2>& code) {
    const char tens = code[0];
    const char ones = code[1];
    // Tested before the arithmetic, so blanks and zero bytes also end as 19.
    if (tens < '0' || tens > '1' || ones < '0' || ones > '9')
        return 19;
    const int value = (tens - '0') * 10 + (ones - '0');
    // "07" gives 7; "00" passes the digit test but gives 0, hence 19.
    return value >= 1 && value <= 18 ? value : 19;
}

std::array<char, 2> encodePointCode(int line) {
    return {static_cast<char>('0' + line / 10), static_cast<char>('0' + line % 10)};
}

MoveRecord pointRecord(char kind, BoardPoint point) {
    return MoveRecord{kind, encodePointCode(point.column), encodePointCode(point.row)};
}

BoardPoint pointOfRecord(const MoveRecord& record) {
    return {decodePointCode(record.column), decodePointCode(record.row)};
}

}  // namespace kifuban
