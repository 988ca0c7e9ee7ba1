// The kifuban-sgf command line: usage, arguments, help texts and exit statuses. The work
// itself is in sgf/sgf_tasks.h; this only parses, calls it and reports. The program's main
// hands over its arguments, and tests call it the same way.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kifuban {

// Runs one command (the arguments after the program name). Results go to `out`, warnings
// and errors to `err`. Returns the exit status: 0 done, 1 failed, 2 bad arguments. No
// exception leaves it: running out of memory is one line on `err` and status 1.
int runSgfCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kifuban
