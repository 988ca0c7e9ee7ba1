// The user index reader and the user game menu drawn from it: any bytes as UFILE.GAM are
// loaded, and the menu drawn from them on the headless screen, without a fault; ESC leaves
// the menu at once.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/program.h"
#include "platform/headless/headless_keyboard.h"
#include "platform/headless/headless_tones.h"
#include "platform/headless/key_script.h"
#include "platform/record_files.h"
#include "platform/screen.h"
#include "records/user_index.h"
#include "replay/game_menus.h"

namespace {

// One scratch folder for the whole run, removed at exit.
const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = [] {
        std::string name =
            (std::filesystem::temp_directory_path() / "kifuban-fuzz-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch(), ignored);
        });
        return std::filesystem::path(name);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kifuban;
    const std::filesystem::path& folder = scratch();
    {
        std::ofstream out(folder / IndexFileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Screen screen;
    headless::HeadlessTones tones(nullptr);
    headless::HeadlessKeyboard keyboard(headless::parseKeyScript("<ESC>"), screen, tones, folder);
    RecordFiles files(folder);
    Program program{screen, keyboard, tones, files};

    loadUserIndex(program.index, files);
    closeUserIndex(files);
    // firstFreeSlot is the lowest free slot, or 0 when every slot is used.
    int expectedFree = 0;
    for (int slot = UserSlots; slot >= 1; --slot) {
        const IndexRecord& record = program.index.slot(slot);
        if (record.player1.size() != Player1Width || record.player2.size() != Player2Width ||
            record.date.size() != DateWidth || record.winner.size() != WinnerWidth)
            std::abort();
        if (slotIsFree(record))
            expectedFree = slot;
    }
    if (program.index.firstFreeSlot != expectedFree)
        std::abort();
    // Loading only reads: the file is as it was.
    if (std::filesystem::file_size(folder / IndexFileName) != size)
        std::abort();

    UserGameMenu(program);
    return 0;
}
