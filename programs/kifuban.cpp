// kifuban: the program in a real window.
#include <iostream>
#include <string_view>
#include <vector>

#include "platform/sdl/sdl_main.h"
#include "programs/program_entry.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // The icon is drawn by the program's own board code; until then the window has none.
    const kifuban::sdl::WindowLook look{"kifuban", {}};
    return kifuban::sdl::runSdl(args, std::cout, std::cerr, kifuban::runKifuban, look);
}
