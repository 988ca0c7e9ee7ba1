// The few system calls every file service of the program writes through, each under the
// fault seam (file_faults.h): one loop that writes all of a buffer, and the syncs that make
// a file's bytes and a folder's names last through a power cut.
#pragma once

#include <string>
#include <string_view>

namespace kifuban {

// Writes all of bytes to the descriptor: at `offset` with pwrite, or at the file position
// when offset is negative. Returns 0, or the errno of the failure; a write that returns 0
// (it wrote nothing and gave no reason) counts as EIO rather than being tried for ever.
// `written`, when given, gets how many bytes went to the file, a failure part of the way
// included. `file` names the file for the fault seam.
int writeAllAt(int fd, std::string_view bytes, long long offset, std::string_view file,
               std::size_t* written = nullptr);

// fdatasync, tried again when interrupted; 0 or the errno.
int syncFileData(int fd, std::string_view file);

// fsync of a folder, so that the names made, renamed or removed in it last; 0 or the errno.
int syncFolder(const std::string& folder);

// The folder a path is in, as a path that names it ("dir/", or "." for a bare name).
std::string folderOf(const std::string& path);

}  // namespace kifuban
