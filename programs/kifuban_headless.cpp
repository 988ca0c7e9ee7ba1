// kifuban-headless: the program on the virtual screen, keyboard, speaker and clock.
#include <iostream>
#include <string_view>
#include <vector>

#include "platform/file_faults.h"
#include "platform/headless/runner.h"
#include "programs/program_entry.h"

int main(int argc, char** argv) {
    kifuban::installFileFaultHookFromEnvironment();  // tests only
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return kifuban::headless::runHeadless(args, std::cerr, kifuban::runKifuban);
}
