// The replay driven by a keyboard that takes a picture at every key wait and answers "+":
// the pictures are those of the program itself, header, legend and panels included, not a
// drawing of our own that could drift from it.
#include "programs/replay_pictures.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string_view>

#include "frame/program.h"
#include "frame/replay_session.h"
#include "platform/keyboard.h"
#include "platform/record_files.h"
#include "platform/screen.h"
#include "platform/stop.h"
#include "platform/tones.h"
#include "platform/whole_file.h"
#include "programs/open_sgf.h"
#include "records/game_file.h"
#include "records/pro_catalogue.h"
#include "records/user_index.h"
#include "replay/game_menus.h"
#include "sgf/sgf_convert.h"
#include "sgf/sgf_library.h"
#include "sgf/sgf_tasks.h"
#include "sgf/sgf_text.h"

namespace kifuban {

namespace {

// Nothing is heard: the cues only queue tones, and no time passes.
class SilentTones : public ToneGenerator {
  public:
    void tone(double, double) override {}
    void tune(std::string_view) override {}
    void delay(double) override {}
    // A fixed time keeps the clock of the machine out of the pictures.
    std::string timeOfDay() override { return "00:00:00"; }
    void playOut() override {}
};

// Thrown by PictureKeyboard::waitKey to leave the replay from the middle of a key wait, and caught
// in replayPictures. It derives from nothing, so a handler for FatalError or std::exception on the
// way up does not take it.
struct EnoughPictures {};

// Takes the screen's picture at every key wait and answers "+", until it has `wanted`.
class PictureKeyboard : public Keyboard {
  public:
    // Keeps a reference to the screen, which must therefore outlive the keyboard. `wanted` is at
    // least 1: a picture is taken before the count is compared, so 0 would still give one.
    PictureKeyboard(const Screen& screen, std::size_t wanted) : screen_(screen), wanted_(wanted) {}
    Key waitKey() override {
        Picture picture;
        renderScreen(screen_, true, picture);
        pictures_.push_back(std::move(picture));
        // Tested after the picture is stored and before "+" is given. With `wanted` 3, the first
        // two waits answer "+" and the third throws, so three pictures cost two "+" and the replay
        // never moves past the last one wanted.
        if (pictures_.size() >= wanted_)
            throw EnoughPictures{};
        return Key{'+', 0};
    }
    std::optional<Key> pollKey() override { return std::nullopt; }
    // Hands the pictures over by moving them out, so it is called once, when the replay is over.
    std::vector<Picture> take() { return std::move(pictures_); }

  private:
    const Screen& screen_;
    std::size_t wanted_;
    std::vector<Picture> pictures_;
};

// The moves the replay shows one "+" each: the "B" and "W" records after the handicap.
std::size_t movesOf(const std::vector<MoveRecord>& records) {
    std::size_t moves = 0;
    for (const MoveRecord& r : records) {
        // Records behind the end record do not count. H, B, E, W, End gives 2: the handicap and
        // capture records are passed over.
        if (r.kind == kind::End)
            break;
        if (isMoveKind(r.kind))
            ++moves;
    }
    return moves;
}

std::string upper(std::string text) {
    // std::toupper is undefined for a negative value, which a plain char holding a byte above 0x7F
    // can be; hence the cast.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool isGameMoveFile(const std::string& path) {
    return upper(std::filesystem::path(path).extension().string()) == ".GAM";
}

// One game ready to replay: its records held in the files, and the way the menus enter it.
struct ReadyGame {
    // Used here to count the moves; the replay itself reads the bytes held in the files.
    std::vector<MoveRecord> records;
    // Called after the function that made it has returned, so it captures by value what it needs.
    std::function<void(Program&, ReplaySession&)> replay;
};

ReadyGame sgfGame(const ReplayPictureRequest& request, RecordFiles& files) {
    ConvertedGame converted;
    if (request.game) {
        const SgfFileGames games = readSgfFileGames(request.path);
        // The test for less than 1 is needed beside the other: 0 would pass the size comparison
        // and then become index -1, a huge std::size_t. Game 3 of the request is index 2 below.
        if (*request.game < 1 || static_cast<std::size_t>(*request.game) > games.games.size()) {
            throw FatalError(request.path + ": no game " + std::to_string(*request.game) +
                             ": the file holds " + std::to_string(games.games.size()));
        }
        converted =
            convertSgfFileGame(request.path, games, static_cast<std::size_t>(*request.game - 1));
    } else {
        converted = convertSgfFile(request.path);
    }
    const IndexTexts texts = indexTextsOfGame(converted.game);
    OpenedGame opened{OpenedSgfFileName,
                      indexRecordFromBytes(indexRecordBytes(texts.player1, texts.player2,
                                                            texts.date, texts.winner))};
    // The bytes are made before the records are moved into the result below.
    files.holdInMemory(opened.fileName, recordsToBytes(converted.records));
    return {std::move(converted.records), [opened](Program& program, ReplaySession& session) {
                replayOpenedGame(program, session, opened);
            }};
}

// The file's name alone decides the header, tried in this order: a catalogue game, a user slot,
// then default texts. In each case the bytes read here are held under the name that the matching
// replay function opens.
ReadyGame moveFileGame(const ReplayPictureRequest& request, RecordFiles& files, UserIndex& index,
                       std::vector<std::string>* warnings) {
    if (request.game)
        throw FatalError(request.path + ": --game is for SGF collections, not game move files");
    const std::string bytes = readWholeFile(request.path, GameFileLimit, "a game move file");
    GameFileReading reading = readGameFileBytes(bytes);
    // A fault in the records' form refuses the file, while a missing end only adds a warning
    // below. Without a `warnings` list that line is dropped and the replay still runs.
    if (const RecordFinding* fault = firstFormFault(reading)) {
        throw FatalError(request.path + ": record " + std::to_string(fault->record) + ": " +
                         fault->message + " (kifuban-sgf check lists every finding)");
    }
    if (std::string cut = cutFileWarning(request.path, reading); !cut.empty() && warnings)
        warnings->push_back(std::move(cut));
    // In capitals, so that a file called ugame1.gam finds its slot too.
    const std::string name = upper(std::filesystem::path(request.path).filename().string());
    if (const ProGameEntry* entry = findProGameByFile(name)) {
        files.holdInMemory(proGameFile(*entry), bytes);
        return {std::move(reading.records), [entry](Program& program, ReplaySession& session) {
                    replayProGame(program, session, *entry);
                }};
    }
    for (int slot = 1; slot <= UserSlots; ++slot) {
        if (name != slotFileName(slot))
            continue;
        // The index beside the file, only when it is there: nothing is created.
        if (files.testOpen(IndexFileName) == 0) {
            // Fills the caller's index, since no Program exists yet; replayPictures copies it into
            // one later. When there is no index file it stays as it was constructed.
            loadUserIndex(index, files);
            closeUserIndex(files);
        }
        files.holdInMemory(slotFileName(slot), bytes);
        return {std::move(reading.records), [slot](Program& program, ReplaySession& session) {
                    replayUserGame(program, session, slot);
                }};
    }
    OpenedGame opened{OpenedSgfFileName, indexRecordFromBytes(indexRecordBytes("", "", "", ""))};
    files.holdInMemory(opened.fileName, bytes);
    return {std::move(reading.records), [opened](Program& program, ReplaySession& session) {
                replayOpenedGame(program, session, opened);
            }};
}

}  // namespace

std::vector<Picture> replayPictures(const ReplayPictureRequest& request,
                                    std::vector<std::string>* warnings) {
    const std::filesystem::path folder = std::filesystem::path(request.path).parent_path();
    // A bare file name has an empty parent path, which stands for the current folder. Using the
    // game's own folder is what lets a user game find the index beside it.
    RecordFiles files(folder.empty() ? std::filesystem::path(".") : folder);
    UserIndex index;
    ReadyGame game = isGameMoveFile(request.path) ? moveFileGame(request, files, index, warnings)
                                                  : sgfGame(request, files);
    // At least 1, for the result panel of a game without moves. Such a game accepts move 1, and
    // asking it for move 2 fails with a message that gives the true count, 0.
    const std::size_t moves = std::max<std::size_t>(1, movesOf(game.records));
    if (request.upTo && (*request.upTo < 1 || static_cast<std::size_t>(*request.upTo) > moves)) {
        throw FatalError(request.path + ": no move " + std::to_string(*request.upTo) +
                         ": the game has " + counted(movesOf(game.records), "move", "moves"));
    }
    const std::size_t wanted = request.upTo ? static_cast<std::size_t>(*request.upTo) : moves;

    // Declared before the keyboard that refers to it, so it is destroyed after it.
    Screen screen;
    PictureKeyboard keyboard(screen, wanted);
    SilentTones tones;
    Program program{screen, keyboard, tones, files};
    program.index = index;
    ReplaySession session(program.betweenGames);
    // The exception is the normal way out: it means that every picture wanted was taken. A replay
    // that returns by itself ended too early, and becomes the FatalError at the end.
    try {
        game.replay(program, session);
    } catch (const EnoughPictures&) {
        // The throw skips whatever the replay would have done after its last key wait, so files
        // still open are closed here.
        files.closeAllFiles();
        return keyboard.take();
    }
    files.closeAllFiles();
    throw FatalError(request.path + ": the replay ended before move " + std::to_string(wanted));
}

}  // namespace kifuban
