// Running kifuban-sgf's command in-process, for the tests of the SGF tools and of the games
// they read.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "programs/sgf_commands.h"

namespace kifuban::test_support {

struct SgfCommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

// kifuban-sgf with these arguments (without the program's name).
inline SgfCommandRun runSgf(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    SgfCommandRun run;
    run.status = runSgfCommand(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

}  // namespace kifuban::test_support
