// The SGF library behind the library list: entries read by SgfLibrary, games converted as a
// file opened on its own is converted.
#include "programs/open_library.h"

#include <iostream>
#include <system_error>

#include "frame/program.h"
#include "platform/cp437.h"
#include "platform/stop.h"
#include "programs/open_sgf.h"
#include "replay/library_menu.h"
#include "sgf/sgf_library.h"
#include "sgf/sgf_text.h"

namespace kifuban {

namespace {

// How many files or games one step of reading takes: some milliseconds, so that a key is
// answered before the user notices any wait.
constexpr std::size_t ReadingStep = 64;

class SgfGameLibrary : public GameLibrary {
  public:
    explicit SgfGameLibrary(const std::filesystem::path& path) : library_(path) {}

    bool readMore() override { return library_.readMore(ReadingStep); }
    bool complete() const override { return library_.complete(); }
    std::size_t lineCount() const override { return library_.entries().size(); }
    std::size_t gameCount() const override { return library_.readableGames(); }

    bool readable(std::size_t n) const override { return library_.entries()[n].readable; }

    LibraryLine line(std::size_t n) const override {
        const LibraryEntry& entry = library_.entries()[n];
        LibraryLine line;
        line.readable = entry.readable;
        if (entry.readable) {
            line.header = entry.header();
        } else {
            line.name = utf8ToCp437(library_.fileName(entry.file));
            if (entry.ofCollection)
                line.name += " #" + std::to_string(entry.game + 1);
            line.reason = utf8ToCp437(entry.reason());
        }
        return line;
    }

    std::string searchKey(std::string_view typed) const override {
        return searchForm(cp437ToUtf8(typed));
    }
    bool playersHold(std::size_t n, const std::string& key) const override {
        const LibraryEntry& entry = library_.entries()[n];
        return entry.readable && entry.searchText().find(key) != std::string::npos;
    }

    std::string problem(std::size_t n) const override {
        const LibraryEntry& entry = library_.entries()[n];
        // The file by its name in the library: the folder is the one the user opened.
        std::string name = library_.fileName(entry.file);
        if (entry.ofCollection)
            name += ", game " + std::to_string(entry.game + 1);
        return utf8ToCp437(name + ": " + entry.reason());
    }

    std::optional<OpenedGame> open(Program& program, std::size_t n) override {
        const LibraryEntry& entry = library_.entries()[n];
        OpenedSgf opened;
        try {
            opened = openConvertedGame(library_.filePath(entry.file), library_.convert(n));
        } catch (const FatalError& e) {
            // As for a file opened on its own, the converter's line goes to standard error.
            std::cerr << e.what() << "\n";
            library_.markUnreadable(n, e.what());
            return std::nullopt;
        }
        for (const std::string& warning : opened.warnings)
            std::cerr << warning << "\n";
        program.files.holdInMemory(opened.game.fileName, std::move(opened.records));
        return opened.game;
    }

  private:
    SgfLibrary library_;
};

}  // namespace

bool opensALibrary(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return true;
    try {
        return readSgfFileGames(path.string()).games.size() > 1;
    } catch (const FatalError&) {
        return false;
    }
}

std::unique_ptr<GameLibrary> openLibrary(const std::filesystem::path& path) {
    return std::make_unique<SgfGameLibrary>(path);
}

}  // namespace kifuban
