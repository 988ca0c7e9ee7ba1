#include <iostream>
#include <string_view>
#include <vector>

#include "platform/headless/runner.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    return kifuban::headless::runHeadless(args, std::cerr);
}
