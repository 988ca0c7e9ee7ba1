// The kifuban-sgf command: convert, import, export and check. All of it lives here so that
// tests run it like the program does; the program's main only hands over its arguments.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kifuban {

// Runs one command (the arguments after the program name). Results go to `out`, warnings
// and errors to `err`. Returns the exit status: 0 done, 1 failed (nothing written), 2 bad
// arguments.
int runSgfTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kifuban
