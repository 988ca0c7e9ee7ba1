// Files of one folder used as fixed-length records, by file number. Every write goes to the
// operating system at once; with synced writes on, it is also on the disk when the call
// returns.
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

// What may stand behind a file's name.
enum class OpenAs {
    AnyFile,  // a stored game, a file the user names: a link is followed
    OwnFile,  // the user's index and games, which the program writes: only a plain file in
              // the folder itself; a link (even to a plain file) or anything else is refused
};

class RecordFiles {
  public:
    // Every name given to the operations below is a file in `folder`.
    explicit RecordFiles(std::filesystem::path folder);
    RecordFiles(const RecordFiles&) = delete;
    RecordFiles& operator=(const RecordFiles&) = delete;
    ~RecordFiles();

    // Opens (creating when missing) a file for reading and writing records of recordLength
    // bytes under the given number. Failure stops the program (FatalError); so does a name
    // that is not a plain file of the folder, for an OwnFile.
    void openRecordFile(int number, std::string_view name, std::size_t recordLength,
                        OpenAs as = OpenAs::AnyFile);
    // openRecordFile, except for a file that is missing and that the folder refuses to make
    // (a read-only folder or medium: EROFS, EACCES, EPERM): then an empty file of that name
    // is held in memory (holdInMemory) and opened, and the result is false. True when the
    // file opened is on the disk. Other failures stop the program as openRecordFile's do.
    bool openRecordFileOrHoldEmpty(int number, std::string_view name, std::size_t recordLength,
                                   OpenAs as = OpenAs::AnyFile);
    // Record n (from 1); bytes beyond the end of the file read as 0. `whole`, when given,
    // tells whether the file holds all of the record's bytes.
    std::string readRecord(int number, long n, bool* whole = nullptr);
    // Writes the whole record (cut or zero-padded to the record length) as record n, growing
    // the file when it lies beyond the end. With synced writes on, the record is on the disk
    // when the call returns. A failure stops the program (FatalError naming the file); a
    // write that failed part of the way is undone first (the file cut back to the length it
    // had, what it overwrote put back), so that no torn record is left, and the message says
    // so. An OwnFile that has been removed from the folder (or replaced) is not written.
    void writeRecord(int number, long n, std::string_view bytes);
    // Writes record n as writeRecord does, but through a whole new copy of the file: written
    // under a temporary name, synced, renamed into place and the folder synced, so that a
    // power cut at any moment leaves the file as it was or with the whole record, never a
    // record half written over an old one. For an OwnFile only. The file stays open, as the
    // new copy.
    void replaceRecord(int number, long n, std::string_view bytes);
    // Cuts the file to its first `records` records (a file shorter already stays as it is).
    // With synced writes on, the new length is on the disk when the call returns.
    void truncateRecords(int number, long records);
    // Synced writes: each record written is followed by fdatasync, and the folder is synced
    // too once a file has been created in it, so that a program killed or a machine losing
    // power keeps every record written. Off by default: a record a few moments late costs
    // the other writers nothing, a sync per record costs a few milliseconds.
    void setSyncedWrites(bool on);
    bool syncedWrites() const { return syncedWrites_; }
    // How many times a file and the folder were synced to the disk so far.
    struct SyncCounts {
        long files = 0;
        long folders = 0;
        bool operator==(const SyncCounts&) const = default;
    };
    SyncCounts syncCounts() const { return syncCounts_; }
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
        bool regular = true;   // false for a character device such as /dev/full
        int writeRefused = 0;  // why a read-write open failed, for a file opened to read only
        const std::string* memory = nullptr;
        bool own = false;  // OpenAs::OwnFile
    };
    OpenFile& get(int number);
    std::string pathOf(std::string_view name) const;
    // fdatasync of the file, then the folder when a file was created in it since its last
    // sync.
    void syncToDisk(const OpenFile& file);
    // The file's length; for an OwnFile, a failure when it is no longer in the folder.
    long long lengthBeforeWrite(const OpenFile& file, std::string_view action);
    std::filesystem::path folder_;
    std::map<int, OpenFile> open_;
    std::map<std::string, std::string, std::less<>> memory_;
    bool syncedWrites_ = false;
    SyncCounts syncCounts_;
    bool folderUnsynced_ = false;  // a file was created here and the folder not synced since
    int createRefused_ = 0;        // why openRecordFile's last attempt to create a file failed
};

// Synced writes on for as long as it lives.
class SyncedWrites {
  public:
    explicit SyncedWrites(RecordFiles& files) : files_(files), was_(files.syncedWrites()) {
        files_.setSyncedWrites(true);
    }
    ~SyncedWrites() { files_.setSyncedWrites(was_); }
    SyncedWrites(const SyncedWrites&) = delete;
    SyncedWrites& operator=(const SyncedWrites&) = delete;

  private:
    RecordFiles& files_;
    bool was_;
};

// Puts text into a field of width bytes: left-justified, padded with blanks, cut to width.
std::string setField(std::string_view text, std::size_t width);

}  // namespace kifuban
