// kifuban-sgf: game records in and out of SGF. See records/sgf_tool.h.
#include <iostream>
#include <string>
#include <vector>

#include "records/sgf_tool.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kifuban::runSgfTool(args, std::cout, std::cerr);
}
