// A library opened from the command line, dropped on the window or given to "Open With": an
// SGF collection or a folder of SGF files, shown by the library list.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace kifuban {

class GameLibrary;

// Whether the path opens the library list rather than one game: a folder, or a file that
// holds more than one game tree. A file that cannot be read is not a library: opening it as
// one game gives the converter's line.
bool opensALibrary(const std::filesystem::path& path);

// The library of the path, for LibraryMenu. Throws FatalError when the folder cannot be read.
std::unique_ptr<GameLibrary> openLibrary(const std::filesystem::path& path);

}  // namespace kifuban
