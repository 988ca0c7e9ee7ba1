// Files of one folder used as fixed-length records, by file number. Every write goes to the
// operating system at once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kifuban {

// Error numbers of a failed open, as testOpen reports them.
namespace file_error {
inline constexpr int FileNotFound = 53;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccess = 75;  // e.g. a directory of that name
inline constexpr int PathNotFound = 76;
inline constexpr int DeviceIo = 57;  // anything else
}  // namespace file_error

class RecordFiles {
  public:
    // Every name given to the operations below is a file in `folder`.
    explicit RecordFiles(std::filesystem::path folder);
    RecordFiles(const RecordFiles&) = delete;
    RecordFiles& operator=(const RecordFiles&) = delete;
    ~RecordFiles();

    // Opens (creating when missing) a file for reading and writing records of recordLength
    // bytes under the given number. Failure stops the program (FatalError).
    void openRecordFile(int number, std::string_view name, std::size_t recordLength);
    // Record n (from 1); bytes beyond the end of the file read as 0.
    std::string readRecord(int number, long n);
    // Writes the whole record (cut or zero-padded to the record length) as record n, growing
    // the file when it lies beyond the end.
    void writeRecord(int number, long n, std::string_view bytes);
    void closeFile(int number);
    void closeAllFiles();
    bool isOpen(int number) const { return open_.count(number) != 0; }
    // 0 when the file can be opened for reading, else its error number (53: does not exist).
    int testOpen(std::string_view name) const;
    // Holds a read-only file in memory under name, in place of any file of that name in the
    // folder: testOpen finds it, openRecordFile serves its records, and nothing of it ever
    // reaches the disk. A write to it stops the program (FatalError).
    void holdInMemory(std::string name, std::string bytes);
    const std::filesystem::path& folder() const { return folder_; }

  private:
    struct OpenFile {
        int fd = -1;  // -1 for a file held in memory
        std::size_t recordLength = 0;
        std::string name;
        const std::string* memory = nullptr;
    };
    OpenFile& get(int number);
    std::string pathOf(std::string_view name) const;
    std::filesystem::path folder_;
    std::map<int, OpenFile> open_;
    std::map<std::string, std::string, std::less<>> memory_;
};

// Puts text into a field of width bytes: left-justified, padded with blanks, cut to width.
std::string setField(std::string_view text, std::size_t width);

}  // namespace kifuban
