// Game move files from and to SGF, and the checks of a game move file.
#include "sgf/sgf_convert.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "platform/cp437.h"
#include "sgf/go_rules.h"
#include "sgf/sgf_text.h"

namespace kifuban {

namespace {

// A strict point code: "01" to "19", nothing else.
std::optional<int> strictCode(const std::array<char, 2>& c) {
    // Both characters must be digits, so a blank-padded "1 " is refused, as are "00" and "20" by
    // the range test below. A value that passes can be used as a board coordinate without another
    // check.
    if (c[0] < '0' || c[0] > '9' || c[1] < '0' || c[1] > '9')
        return std::nullopt;
    const int value = (c[0] - '0') * 10 + (c[1] - '0');
    if (value < 1 || value > 19)
        return std::nullopt;
    return value;
}

// Both codes must be valid; a record with one bad code has no point at all. Callers skip such a
// record, and readGameFileBytes() is what reports the bad code.
std::optional<BoardPoint> strictPoint(const MoveRecord& record) {
    const auto column = strictCode(record.column);
    const auto row = strictCode(record.row);
    if (!column || !row)
        return std::nullopt;
    return BoardPoint{*column, *row};
}

std::string pointName(BoardPoint point) {
    return "column " + std::to_string(point.column) + ", row " + std::to_string(point.row);
}

// For messages: printable ASCII stays as it is and other bytes become two hex digits, so the codes
// '1' and CR are shown as "1\x0D".
std::string shown(const std::array<char, 2>& c) {
    std::string out = "\"";
    for (char ch : c) {
        // The cast matters where char is signed: a byte from 0x80 up would be negative, and the
        // shift below would index before the start of the hex digits.
        const auto u = static_cast<unsigned char>(ch);
        if (u >= 0x20 && u < 0x7F) {
            out.push_back(ch);
        } else {
            out += "\\x";
            const char* hex = "0123456789ABCDEF";
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        }
    }
    return out + "\"";
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// substr() shortens the count to what is there, so a text shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The catalogue's month names.
constexpr std::array<std::string_view, 12> Months{
    {"Jan", "Feb", "Mar", "Apr", "May", "June", "July", "Aug", "Sept", "Oct", "Nov", "Dec"}};

// Reads exactly `count` digits from `at`, with no sign or blank allowed. A text that is too short
// gives nullopt, while a count of zero gives 0, so callers with a variable length must rule out
// the empty case themselves.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Where the run of digits and decimal points that starts at `from` ends.
std::size_t endOfNumber(std::string_view text, std::size_t from) {
    while (from < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[from])) || text[from] == '.')) {
        ++from;
    }
    return from;
}

// "move 12 (Black at pd)".
std::string moveName(const SgfMove& move, std::size_t n) {
    return "move " + std::to_string(n + 1) + " (" + (move.colour == 'B' ? "Black" : "White") +
           " at " + sgfCoordinate(move.point) + ")";
}

// A record's field as a text: without its padding (blanks, and the NULs of a field never
// written), in UTF-8.
std::string fieldText(std::string_view field) {
    // Only the end is trimmed, so leading blanks survive. A field of nothing but padding becomes
    // an empty text.
    while (!field.empty() && (field.back() == ' ' || field.back() == '\0'))
        field.remove_suffix(1);
    return cp437ToUtf8(field);
}

// An empty result makes recordsToSgf() leave the property out, so a placeholder text in the index
// does not turn into a player's name or a date in the SGF.
std::string unlessDefault(std::string text, std::string_view fallback) {
    return text == fallback ? std::string() : std::move(text);
}

// The standard properties an export writes for each field.
std::string playerProperty(std::string_view field, std::string_view fallback) {
    return unlessDefault(fieldText(field), fallback);
}
std::string dateProperty(std::string_view field) {
    return sgfDateFromText(unlessDefault(fieldText(field), DefaultDate));
}
// No default is compared here, because sgfResultFromText() itself maps "winner unknown" to an
// empty result.
std::string resultProperty(std::string_view field) {
    return sgfResultFromText(fieldText(field));
}

// Every code page 437 character back to its code, the glyphs below 32 included (which the
// index's texts may hold, and the transliteration of names from outside does not give).
std::optional<std::string> exactCp437(std::string_view utf8) {
    // The position in the table is the code. The search starts at entry 1, so code 0 is never
    // produced, and a single character without a code makes the whole text fail rather than be
    // replaced by something similar.
    std::string out;
    for (char32_t c : decodeUtf8(utf8)) {
        const auto* at = std::find(Cp437ToUnicode.begin() + 1, Cp437ToUnicode.end(), c);
        if (at == Cp437ToUnicode.end())
            return std::nullopt;
        out.push_back(static_cast<char>(at - Cp437ToUnicode.begin()));
    }
    return out;
}

// The four texts an import derives from the standard properties alone. gameInfoFromIndexRecord()
// uses the same function to predict what an import will give, so the two directions must keep
// sharing it.
IndexTexts standardTexts(const SgfGame& game) {
    return {utf8ToCp437(game.playerBlack), utf8ToCp437(game.playerWhite),
            utf8ToCp437(dateTextFromSgf(game.date)), utf8ToCp437(winnerTextFromSgf(game.result))};
}

std::string recordBytes(const IndexTexts& t) {
    return indexRecordBytes(t.player1, t.player2, t.date, t.winner);
}

}  // namespace

// Converts the record to SGF properties, then runs the import on them as a trial. The private
// texts are added only if that trial does not give back the record's bytes: a date "Sep 5, 1998"
// becomes 1998-09-05, which returns as "Sept 5, 1998", so the original spelling has to be carried
// along.
GameInfo gameInfoFromIndexRecord(const IndexRecord& record) {
    GameInfo info;
    info.playerBlack = playerProperty(record.player1, DefaultPlayer1);
    info.playerWhite = playerProperty(record.player2, DefaultPlayer2);
    info.date = dateProperty(record.date);
    info.result = resultProperty(record.winner);
    SgfGame imported;
    imported.playerBlack = info.playerBlack;
    imported.playerWhite = info.playerWhite;
    imported.date = info.date;
    imported.result = info.result;
    // The fields are joined with their padding and in the order recordBytes() receives them, so
    // the comparison is byte for byte. One differing field is enough to store all four texts.
    const std::string exact = record.player1 + record.player2 + record.date + record.winner;
    if (recordBytes(standardTexts(imported)) != exact) {
        info.kifubanTexts = {fieldText(record.player1), fieldText(record.player2),
                             fieldText(record.date), fieldText(record.winner)};
    }
    return info;
}

// Starts from the standard texts and replaces each one by the stored exact text only if that text
// still leads to the present standard property. If PB was edited after the export, the stored
// player1 no longer matches and the edited name wins, while the other three fields keep their
// exact texts.
IndexTexts indexTextsOfGame(const SgfGame& game) {
    IndexTexts texts = standardTexts(game);
    if (game.kifubanTexts.size() != 4)
        return texts;
    // Converted in full before the first comparison, so that one unconvertible text rejects the
    // whole set and no mixture is returned.
    std::array<std::string, 4> own;
    for (std::size_t k = 0; k < own.size(); ++k) {
        auto exact = exactCp437(game.kifubanTexts[k]);
        if (!exact)
            return texts;  // not a text of ours
        own[k] = std::move(*exact);
    }
    // playerProperty() is the function the export used, defaults included. A stored placeholder
    // name therefore matches an empty PB and is restored.
    if (playerProperty(own[0], DefaultPlayer1) == game.playerBlack)
        texts.player1 = own[0];
    if (playerProperty(own[1], DefaultPlayer2) == game.playerWhite)
        texts.player2 = own[1];
    if (dateProperty(own[2]) == game.date)
        texts.date = own[2];
    if (resultProperty(own[3]) == game.result)
        texts.winner = own[3];
    return texts;
}

std::string sgfEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        // A bare "]" would end the property value early and a bare backslash would swallow the
        // next character, so both get a backslash in front: a]b becomes a\]b.
        if (c == ']' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// Replays the game on a board to find the stones that each move takes off. A move is followed
// directly by its "E" records, which is the grouping checkCaptures() expects. Points must be on
// the board, since the board indexes without a check.
std::vector<MoveRecord> gameToRecords(const SgfGame& game, std::vector<SgfWarning>& warnings) {
    std::vector<MoveRecord> records;
    // An estimate, not a limit: one record per stone, an eighth more for "E" records and one for
    // the end. For 240 moves that is 270 + 1, and a game with more captures just makes the vector
    // grow.
    records.reserve(game.handicap.size() + game.moves.size() * 9 / 8 + 1);
    GoBoard board;
    long repeats = 0;
    for (BoardPoint point : game.handicap) {
        if (board.at(point) != Stone::Empty) {
            ++repeats;
            continue;
        }
        // Handicap stones are set, not played, so they capture nothing and produce no "E" records.
        board.set(point, Stone::Black);
        records.push_back(pointRecord(kind::Handicap, point));
    }
    if (repeats > 0) {
        warnings.push_back({{0, 0},
                            "the handicap names " + std::to_string(repeats) +
                                " point(s) more than once; each stone is placed once"});
    }
    // Suicides are rare and each one is worth a look, but a made-up file may hold thousands:
    // the first is named, the others counted.
    long suicides = 0;
    // An index and not a pointer, because later warnings can make the vector move its elements.
    std::size_t firstSuicide = 0;
    for (std::size_t n = 0; n < game.moves.size(); ++n) {
        const SgfMove& move = game.moves[n];
        const Stone colour = move.colour == 'B' ? Stone::Black : Stone::White;
        // Our own export writes a move file's stone on an occupied point as it stands (with a
        // warning then); taking it back as the move file has it keeps export and import
        // inverse. Another program's file with such a move is a broken game.
        if (board.at(move.point) != Stone::Empty && !game.writtenByKifuban)
            throw SgfError(move.where, moveName(move, n) + " is on an occupied point");
        // playOver() serves both cases: on an empty point it acts like play(), and an occupied
        // point gets this far only in a file of our own.
        const PlayResult result = board.playOver(colour, move.point);
        if (result.occupied) {
            warnings.push_back({move.where, moveName(move, n) +
                                                " is on an occupied point: its stone takes the "
                                                "place of the one there"});
        }
        // The move comes before its "E" records. The other way round, readGameFileBytes() could
        // attribute them to the previous move or report them as not after a move.
        records.push_back(pointRecord(move.colour, move.point));
        for (BoardPoint stone : result.captured)
            records.push_back(pointRecord(kind::Erase, stone));
        if (!result.suicide.empty()) {
            if (suicides++ == 0) {
                firstSuicide = warnings.size();
                const bool one = result.suicide.size() == 1;
                warnings.push_back(
                    {move.where,
                     moveName(move, n) + " is a suicide: " +
                         (one ? std::string("its stone is")
                              : "its " + std::to_string(result.suicide.size()) + " stones are") +
                         " taken off as \"E\" records"});
            }
            for (BoardPoint stone : result.suicide)
                records.push_back(pointRecord(kind::Erase, stone));
        }
    }
    if (suicides > 1) {
        // The count excludes the suicide already named: with three in the game, the first warning
        // ends with 2 more.
        warnings[firstSuicide].message +=
            ", and so are those of " + std::to_string(suicides - 1) + " more suicides after it";
    }
    records.push_back(EndRecord);
    return records;
}

// Cuts the bytes into records of fixed length and collects findings instead of stopping at the
// first one. Whole records are kept in `records` even when they have findings, so later steps must
// check the codes again. Reading stops at the first "9" record; bytes after it are not looked at.
GameFileReading readGameFileBytes(std::string_view bytes) {
    constexpr const char* NoEndRecord = "the file ends without an end record (\"9\")";
    GameFileReading reading;
    auto report = [&reading](long record, std::string message) {
        reading.findings.push_back({record, std::move(message)});
    };
    bool moveSeen = false;
    bool inMove = false;  // the records since the last "B" or "W" are all "E"
    std::size_t at = 0;
    for (long n = 1;; ++n, at += MoveRecordLength) {
        if (at >= bytes.size()) {
            // n is the record that would come next, so n - 1 is the last whole one, and 0 for an
            // empty file.
            report(n - 1, NoEndRecord);
            // cutFindings counts the findings that only say the file was cut short. Both places
            // that set it leave the loop at once, so these findings are the last in the list;
            // firstFormFault() relies on that.
            reading.cutFindings = 1;
            break;
        }
        const std::string_view bytesOfRecord = bytes.substr(at, MoveRecordLength);
        if (bytesOfRecord.size() < MoveRecordLength) {
            report(n, "incomplete record: the file ends after " +
                          std::to_string(bytesOfRecord.size()) + " of its 7 bytes");
            report(n, NoEndRecord);
            reading.cutFindings = 2;
            break;
        }
        const MoveRecord record = MoveRecord::fromBytes(bytesOfRecord);
        // A wrong line end does not shift the reading: the next record still starts
        // MoveRecordLength bytes further on.
        if (bytesOfRecord[5] != '\r' || bytesOfRecord[6] != '\n') {
            report(n, "the record does not end in CR LF");
        }
        reading.records.push_back(record);
        const char k = record.kind;
        if (k == kind::End)
            break;
        if (!isMoveKind(k) && k != kind::Erase && k != kind::Handicap) {
            report(n, "unknown kind " + describeByte(k) + " (not B, W, E, H or 9)");
            // Ends the run of the current move, so an "E" after an unknown record is reported too.
            // The codes of the unknown record are not checked.
            inMove = false;
            continue;
        }
        if (!strictCode(record.column)) {
            report(n, "column code " + shown(record.column) + " is not 01 to 19");
        }
        if (!strictCode(record.row))
            report(n, "row code " + shown(record.row) + " is not 01 to 19");
        if (k == kind::Erase && !inMove)
            report(n, "\"E\" record not after a move");
        if (k == kind::Handicap && moveSeen)
            report(n, "\"H\" record after the first move");
        // An "E" record changes neither flag, which is how several in a row can belong to one
        // move.
        if (isMoveKind(k)) {
            moveSeen = true;
            inMove = true;
        } else if (k == kind::Handicap) {
            inMove = false;
        }
    }
    return reading;
}

// Tells real faults from a mere cut. The cut findings stand at the end, so if anything else was
// found it includes the front one. The pointer refers into `reading` and is valid only as long as
// its findings are.
const RecordFinding* firstFormFault(const GameFileReading& reading) {
    const std::size_t faults = reading.findings.size() - reading.cutFindings;
    return faults == 0 ? nullptr : &reading.findings.front();
}

std::string cutFileWarning(const std::string& path, const GameFileReading& reading) {
    if (reading.cutFindings == 0)
        return {};
    const std::size_t whole = reading.records.size();
    std::string line = path + ": warning: the file has no end record (a recording cut short); " +
                       "its " + std::to_string(whole) +
                       (whole == 1 ? " record is" : " records are") + " taken as the whole game";
    if (reading.cutFindings == 2) {
        // With 2 cut findings both carry the number of the incomplete record. A file of 15 bytes
        // holding two good records gives 2 whole records and a torn record 3; one of 14 bytes
        // gives just the first half of the message.
        const long torn = reading.findings.back().record;
        line += ", and the part written of record " + std::to_string(torn) + " is left out";
    }
    return line;
}

// Replays the records and compares the stones the rules take off with the "E" records that follow
// each move. The board follows the rules and not the "E" records, so a wrong or absent one does
// not cause further findings at later moves.
std::vector<RecordFinding> checkCaptures(const std::vector<MoveRecord>& records) {
    std::vector<RecordFinding> findings;
    GoBoard board;
    std::size_t n = 0;
    while (n < records.size()) {
        const MoveRecord& record = records[n];
        const long number = static_cast<long>(n) + 1;
        const auto point = strictPoint(record);
        // Advanced here so that n already stands on the first possible "E" record when a move is
        // handled. `number` keeps the one-based number of the move for the messages.
        ++n;
        if (record.kind == kind::Handicap && point) {
            if (board.at(*point) != Stone::Empty) {
                findings.push_back(
                    {number, "handicap stone on an occupied point, " + pointName(*point)});
            }
            board.set(*point, Stone::Black);
            continue;
        }
        // Skips end records, unknown kinds and moves with bad codes. The "E" records after a
        // skipped move come through here as well and are not matched with anything.
        if (!isMoveKind(record.kind) || !point)
            continue;

        // The replay draws a stone on an occupied point over the one there.
        const PlayResult result =
            board.playOver(record.kind == kind::Black ? Stone::Black : Stone::White, *point);
        if (result.occupied) {
            findings.push_back({number, std::string(1, record.kind) + " on an occupied point, " +
                                            pointName(*point)});
        }
        // At most one of the two lists is filled, since play() looks for a suicide only when
        // nothing was captured.
        std::vector<BoardPoint> expected = result.captured;
        expected.insert(expected.end(), result.suicide.begin(), result.suicide.end());
        // The "E" records that belong to this move.
        std::vector<bool> matched(expected.size(), false);
        for (; n < records.size() && records[n].kind == kind::Erase; ++n) {
            const auto erased = strictPoint(records[n]);
            if (!erased)
                continue;
            bool found = false;
            for (std::size_t k = 0; k < expected.size(); ++k) {
                // Each expected stone can be matched once, so a second "E" at the same point finds
                // no partner and is reported. The order of the "E" records within a move does not
                // matter.
                if (!matched[k] && expected[k] == *erased) {
                    matched[k] = found = true;
                    break;
                }
            }
            if (!found) {
                findings.push_back({static_cast<long>(n) + 1,
                                    "\"E\" at " + pointName(*erased) + ": record " +
                                        std::to_string(number) + " takes off no stone there"});
            }
        }
        for (std::size_t k = 0; k < expected.size(); ++k) {
            if (!matched[k]) {
                findings.push_back({number, "the move takes off the stone at " +
                                                pointName(expected[k]) +
                                                ", but no \"E\" record erases it"});
            }
        }
    }
    return findings;
}

// Writes the root node first and then one node per move. "E" records are not written, because a
// reader of the SGF gets the captures by the rules, as gameToRecords() does.
std::string recordsToSgf(const std::vector<MoveRecord>& records, const GameInfo& info) {
    std::string out = "(;GM[1]FF[4]CA[UTF-8]AP[kifuban:" KIFUBAN_VERSION "]SZ[19]\n";
    std::string header;
    auto property = [&header](std::string_view name, const std::string& value) {
        if (!value.empty())
            header += std::string(name) + "[" + sgfEscaped(value) + "]";
    };
    property("PB", info.playerBlack);
    property("PW", info.playerWhite);
    property("DT", info.date);
    property("RE", info.result);
    // One property with four values, in the order player1, player2, date, winner that
    // indexTextsOfGame() reads. Empty texts are written as well, since a shorter list would be
    // ignored on import.
    if (info.kifubanTexts.size() == 4) {
        header += KifubanProperty;
        for (const std::string& text : info.kifubanTexts)
            header += "[" + sgfEscaped(text) + "]";
    }
    if (!header.empty())
        out += header + "\n";

    std::string stones;
    int handicap = 0;
    char firstMove = 0;
    // A separate pass before the moves, because the handicap stones and the side to move belong in
    // the root node. Like the pass below it stops at the end record and skips points that are not
    // valid.
    for (const MoveRecord& record : records) {
        if (record.kind == kind::End)
            break;
        const auto point = strictPoint(record);
        if (!point)
            continue;
        if (record.kind == kind::Handicap) {
            stones += "[" + sgfCoordinate(*point) + "]";
            ++handicap;
        } else if (isMoveKind(record.kind) && firstMove == 0) {
            firstMove = record.kind;
        }
    }
    if (handicap > 0) {
        out += "HA[" + std::to_string(handicap) + "]AB" + stones;
        // White is named to move unless the first valid move is Black's, so a handicap game
        // without moves gets PL[W].
        out += std::string("PL[") + (firstMove == kind::Black ? 'B' : 'W') + "]\n";
    }
    int onLine = 0;
    for (const MoveRecord& record : records) {
        if (record.kind == kind::End)
            break;
        if (!isMoveKind(record.kind))
            continue;
        const auto point = strictPoint(record);
        if (!point)
            continue;
        out += std::string(";") + record.kind + "[" + sgfCoordinate(*point) + "]";
        // A line break after ten moves; the count starts again so that the break after the loop is
        // added only to an unfinished line.
        if (++onLine == 10) {
            out += "\n";
            onLine = 0;
        }
    }
    if (onLine != 0)
        out += "\n";
    out += ")\n";
    return out;
}

// Uses as much of the date as is valid: 1998-03-05 gives "Mar 5, 1998", 1998-03 gives "Mar 1998",
// and a day out of range also falls back to month and year. Without four leading digits or a valid
// month the trimmed text is returned unchanged.
std::string dateTextFromSgf(std::string_view dt) {
    const std::string text = trimmed(dt);
    const auto year = digits(text, 0, 4);
    if (!year)
        return text;
    const std::string y = text.substr(0, 4);
    const auto month = text.size() >= 7 && text[4] == '-' ? digits(text, 5, 2) : std::nullopt;
    if (!month || *month < 1 || *month > 12)
        return text.size() == 4 ? y : text;
    const std::string_view name = Months[static_cast<std::size_t>(*month - 1)];
    const auto day = text.size() >= 10 && text[7] == '-' ? digits(text, 8, 2) : std::nullopt;
    if (!day || *day < 1 || *day > 31)
        return std::string(name) + " " + y;
    return std::string(name) + " " + std::to_string(*day) + ", " + y;
}

std::string sgfDateFromText(std::string_view text) {
    const std::string t = trimmed(text);
    const auto blank = t.find(' ');
    const auto comma = t.find(", ");
    // The blank after the month must come before the comma, which keeps the length of dayText
    // below from going negative. "Mar 1998" has no comma and is returned as it stands.
    if (blank == std::string::npos || comma == std::string::npos || comma < blank)
        return t;
    const std::string month = lower(t.substr(0, blank));
    int m = 0;
    for (std::size_t k = 0; k < Months.size(); ++k) {
        // Compares the first three letters only, so "Sep", "Sept" and "September" all give 9.
        // Those three letters differ for all twelve names, so no second month can match.
        if (month.size() >= 3 && startsWith(lower(Months[k]), month.substr(0, 3))) {
            m = static_cast<int>(k) + 1;
        }
    }
    const std::string dayText = t.substr(blank + 1, comma - blank - 1);
    const std::string yearText = t.substr(comma + 2);
    const auto day = dayText.size() <= 2 ? digits(dayText, 0, dayText.size()) : std::nullopt;
    const auto year = yearText.size() == 4 ? digits(yearText, 0, 4) : std::nullopt;
    // The empty day is tested because digits() reads zero characters as 0. A text that fails any
    // part is returned whole, so nothing the index says is lost.
    if (m == 0 || !day || !year || dayText.empty() || *day < 1 || *day > 31)
        return t;
    // Pads to two digits, so "Mar 5, 1998" becomes 1998-03-05, the form dateTextFromSgf() reads.
    auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    return yearText + "-" + two(m) + "-" + two(*day);
}

std::string winnerTextFromSgf(std::string_view re) {
    const std::string t = trimmed(re);
    const std::string l = lower(t);
    if (t.empty() || t == "?")
        return {};
    if (l == "0" || l == "draw" || l == "jigo" || startsWith(l, "0 "))
        return "Jigo";
    if (l == "void")
        return "Void";
    // The length test comes first, so that l[0] and t[1] exist. A result that does not start with
    // a colour and "+" is passed on as free text.
    if (t.size() < 2 || (l[0] != 'b' && l[0] != 'w') || t[1] != '+')
        return t;
    const std::string colour = l[0] == 'b' ? "Black" : "White";
    const std::string other = l[0] == 'b' ? "White" : "Black";
    const std::string rest = l.substr(2);
    if (rest.empty())
        return colour + " wins";
    // Only the first letter counts, so "B+R" and "B+Resign" both become "White Resigns". The text
    // names the loser where SGF names the winner; sgfResultFromText() swaps them back.
    if (rest[0] == 'r')
        return other + " Resigns";
    if (rest[0] == 't')
        return colour + " on time";
    if (rest[0] == 'f')
        return colour + ", forfeit";
    const std::size_t end = endOfNumber(rest, 0);
    if (end == 0 || !std::isdigit(static_cast<unsigned char>(rest[0])))
        return t;
    const std::string points = rest.substr(0, end);
    const bool one = points == "1" || points == "0.5" || points == "1.0";
    const std::string text = colour + ", +" + points + (one ? " pt" : " pts");
    // The unit is dropped when the text would be longer than 14 characters: "W+0.5" gives "White,
    // +0.5 pt" with exactly 14, while "B+3.5" would need 15 and becomes "Black, +3.5".
    return text.size() <= 14 ? text : colour + ", +" + points;
}

// Compares in lower case and accepts the phrases winnerTextFromSgf() writes, with or without the
// unit. A text it does not know is returned trimmed, in its own capitals, so that it survives as a
// free result.
std::string sgfResultFromText(std::string_view text) {
    const std::string t = trimmed(text);
    const std::string l = lower(t);
    if (l.empty() || l == "winner unknown")
        return {};
    if (l == "jigo" || l == "draw")
        return "0";
    if (l == "void")
        return "Void";
    const bool black = startsWith(l, "black");
    const bool white = startsWith(l, "white");
    if (!black && !white)
        return t;
    const std::string colour = black ? "B" : "W";
    const std::string other = black ? "W" : "B";
    // Both colour words have five letters, so one offset serves for both.
    const std::string rest = l.substr(5);
    if (rest == " resigns")
        return other + "+R";
    if (rest == " on time")
        return colour + "+T";
    if (rest == ", forfeit")
        return colour + "+F";
    if (rest == " wins")
        return colour + "+";
    if (startsWith(rest, ", +")) {
        // The number starts at index 3, after the comma, blank and plus sign. For "black, +3.5"
        // end is 6 and the tail is empty, which gives "B+3.5"; a tail other than the two units
        // leaves the text unconverted.
        const std::size_t end = endOfNumber(rest, 3);
        const std::string tail = rest.substr(end);
        if (end > 3 && (tail.empty() || tail == " pt" || tail == " pts")) {
            return colour + "+" + rest.substr(3, end - 3);
        }
    }
    return t;
}

}  // namespace kifuban
