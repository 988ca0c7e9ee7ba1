// The user game index UFILE.GAM: 14 slots of 49-byte records (player 1, player 2, date,
// winner), and the copy of it in memory.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kifuban {

class RecordFiles;

inline constexpr int UserSlots = 14;
inline constexpr std::size_t IndexRecordLength = 49;
inline constexpr std::size_t Player1Width = 11, Player2Width = 11, DateWidth = 13, WinnerWidth = 14;
inline constexpr char IndexFileName[] = "UFILE.GAM";
// What an index record holds for an answer left empty (or starting below "0").
inline constexpr std::string_view DefaultPlayer1 = "Player #1";
inline constexpr std::string_view DefaultPlayer2 = "Player #2";
inline constexpr std::string_view DefaultDate = "Date unknown";
inline constexpr std::string_view DefaultWinner = "Winner unknown";

// The four texts of one slot, each exactly as wide as its field, as read (NULs included).
struct IndexRecord {
    std::string player1 = std::string(Player1Width, '\0');
    std::string player2 = std::string(Player2Width, '\0');
    std::string date = std::string(DateWidth, '\0');
    std::string winner = std::string(WinnerWidth, '\0');
};

struct UserIndex {
    std::array<IndexRecord, UserSlots> slots{};  // slot n is slots[n - 1]
    int firstFreeSlot = 0;                       // lowest free slot, 0 when all are used
    // False when UFILE.GAM was missing and the folder could not make it (a read-only
    // folder): the index is an empty one in memory, and no game can be recorded.
    bool onDisk = true;
    const IndexRecord& slot(int n) const { return slots.at(static_cast<std::size_t>(n - 1)); }
};

// A slot is free when the first byte of its player1 is below "0" (48).
bool slotIsFree(const IndexRecord& record);

// Opens UFILE.GAM (creating it empty when missing), reads the 14 slots and sets
// firstFreeSlot and onDisk. Where it is missing and the folder refuses to make it, the
// program goes on with an empty index in memory (onDisk false), so that a read-only folder
// still replays its games. The file stays open for a following write or close.
void loadUserIndex(UserIndex& index, RecordFiles& files);
void closeUserIndex(RecordFiles& files);
// The 49 bytes that writeIndexRecord stores for these texts.
std::string indexRecordBytes(std::string_view player1, std::string_view player2,
                             std::string_view date, std::string_view winner);
// The four fields of a record's 49 bytes, as loadUserIndex reads them.
IndexRecord indexRecordFromBytes(std::string_view bytes);
// Writes the four texts (defaults for empty or blank-led ones, cut to the field widths) into
// slot firstFreeSlot, closes the file, reloads the index and returns the slot written.
// Requires loadUserIndex before and firstFreeSlot of 1 or more.
int writeIndexRecord(UserIndex& index, RecordFiles& files, std::string_view player1,
                     std::string_view player2, std::string_view date, std::string_view winner);

// "1" to "9" for slots 1-9, "0" for 10, "A" to "D" for 11-14.
char slotKey(int slot);
// UGAME<key>.GAM.
std::string slotFileName(int slot);

}  // namespace kifuban
