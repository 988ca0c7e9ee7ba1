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
//
// With `oldFile` given, a swap leaves the removal of the old file to the caller: the name it
// is left under is put there (empty when nothing was left to remove), for removeOldFile. A
// removal can wait for the disk (one that discards the freed blocks at once), so a batch
// that writes from one thread hands its removals to others.
void writeWholeFile(const std::string& path, std::string_view bytes,
                    Durability durability = Durability::Written, std::string* oldFile = nullptr);

// Removes the old file that writeWholeFile left under the temporary name `left` after
// replacing the file of `path`. A failure changes nothing that matters: the new file is in
// place, and the old one stays under the temporary's name, as a program killed before the
// removal leaves it.
void removeOldFile(const std::string& path, const std::string& left);

}  // namespace kifuban
