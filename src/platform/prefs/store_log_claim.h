// Which file a store's write-ahead log belongs to. The log holds pages, not the file they go into:
// were the file replaced while the game ran and the game killed before it noticed, the next start
// would replay that log into the player's file and mix two stores. So while a store is open, a
// small record beside it ("<file>-log-claim") names its log (device, inode and the header's salts,
// which change each time the log starts over: the first by one) and the file as the store's own writes left
// it (device, inode, size and modification time). The next start sets a claimed log aside when the file
// beside it is not the claimed one. A log the record does not name (no record, a damaged one, or a
// log copied in with its file) is replayed as SQLite always does.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kv {

class StoreLogClaim {
  public:
    struct FileState {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        int64_t modifiedNs = 0;
    };

    // Takes the record beside `file` (made if missing). Without one (no room, no right) nothing is
    // claimed and a later start replays the log as it would have anyway.
    explicit StoreLogClaim(std::filesystem::path file);
    // Removes the record once the log it names is gone (the store closed cleanly).
    ~StoreLogClaim();
    StoreLogClaim(const StoreLogClaim&) = delete;
    StoreLogClaim& operator=(const StoreLogClaim&) = delete;

    // Before the store writes its file (a checkpoint): from here until settled(), the file's size
    // and time say nothing, only its device and inode do. On storage before the write begins.
    void folding(const FileState& file);
    // The file as the store's write left it, and the log as it is now.
    void settled(const FileState& file);
    // After a commit: the log may have started over (new salts), so the record names it again.
    void logMayHaveChanged();

    // At start, before any connection opens `file`: why its log must not be replayed into it (the
    // log is claimed for another file), or nothing.
    static std::optional<std::string> strayLog(const std::filesystem::path& file);
    static std::filesystem::path recordPath(const std::filesystem::path& file);

    // The whole of a file (the store's are small; nothing past a bound far beyond them).
    static std::optional<std::string> contents(const std::filesystem::path& file);
    // Whether `file`, which held `before` while its log held `log`, now differs from it only by page
    // images that log held, as a checkpoint's writes do: anything else was written by someone else.
    static bool onlyItsLogWritten(const std::string& before, const std::string& log,
                                  const std::filesystem::path& file);

  private:
    struct Log {
        dev_t device = 0;
        ino_t inode = 0;
        uint32_t salt1 = 0, salt2 = 0;
        bool known = false;
        bool operator==(const Log&) const = default;
    };
    static Log logOf(const std::filesystem::path& file);
    void write(bool foldingNow, const FileState& file, bool sync);

    std::filesystem::path file_;
    int fd_ = -1;
    FileState file_state_;
    Log log_;
};

}  // namespace kv
