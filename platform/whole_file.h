// Whole files read and written at once, for the tools that take files from outside: reading
// refuses anything that is not a regular file of bounded size, and writing leaves no half
// file behind when it fails.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kifuban {

// The file's bytes. Throws FatalError, with a one-line message that starts with the path,
// when it cannot be read, is a folder or anything else that is not a regular file (a device,
// a FIFO), or holds more than `limit` bytes; `what` names the kind of file in that message
// ("an SGF file"). Never reads more than limit + 1 bytes.
std::string readWholeFile(const std::string& path, std::size_t limit, std::string_view what);

// How far writeWholeFile goes before it returns.
enum class Durability {
    Written,  // with the operating system: safe when the program dies, not when power fails
    Synced,   // on the disk before it is renamed into place: safe when power fails too
};

// Writes the file whole. A name that is taken gets the file written under a temporary name
// beside it and then put in its place in one step: before it the old file is there, after it
// the whole new one. With Durability::Written that step swaps the two names, and the old file
// is removed after it (a program killed in between leaves the old file under the temporary's
// name); where the file system cannot swap names, and with Durability::Synced, it is a
// rename. A link of that name is replaced, not followed. A name that is free (with
// Durability::Written) is created at once, with no permissions until the file is whole and
// its own 0644 after: no other user reads it half written, and only a program killed during
// the write leaves one. Throws FatalError ("PATH: cannot write: reason") and leaves the old
// file, or none, when any step before the new file is in place fails.
void writeWholeFile(const std::string& path, std::string_view bytes,
                    Durability durability = Durability::Written);

}  // namespace kifuban
