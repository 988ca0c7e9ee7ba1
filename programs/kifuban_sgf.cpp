// kifuban-sgf: game records in and out of SGF. See programs/sgf_commands.h.
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "platform/outside_text.h"
#include "programs/sgf_commands.h"

int main(int argc, char** argv) {
    // Messages may quote a file's bytes or name: nothing of them reaches the terminal raw.
    const kifuban::EscapedMessages escaped(std::cerr);
    try {
        kifuban::installFileFaultHookFromEnvironment();  // tests only
        const std::vector<std::string> args(argv + 1, argv + argc);
        return kifuban::runSgfCommand(args, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        // Not through the stream, which might want memory of its own.
        std::fputs("kifuban-sgf: out of memory\n", stderr);
    } catch (...) {
        std::fputs("kifuban-sgf: stopped by an unexpected failure\n", stderr);
    }
    return 1;
}
