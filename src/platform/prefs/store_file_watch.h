// Whether the file at the store's path is still the one its connection writes: it may have been
// deleted, replaced by another file, or written over in place while the game ran. The store's only
// writes to the file itself are checkpoints, which go through ours(); anything else changing it is
// someone else. (A file system's notion of a file: the browser's store has a backend of its own.)
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <mutex>
#include <utility>

namespace kv {

class StoreFileWatch {
  public:
    enum class Verdict { Same, Gone, Replaced };

    // The file as it is now is the store's.
    explicit StoreFileWatch(std::filesystem::path file);

    // Asked before and after each commit. A file that cannot be looked at for another reason is Same.
    Verdict check();
    // Runs `write` (one of the store's checkpoints) and takes the file as it then is as the store's.
    template <typename Write>
    auto ours(Write&& write) {
        std::lock_guard lock(mutex_);
        auto result = std::forward<Write>(write)();
        rememberLocked();
        return result;
    }
    // Whether `companion` (the store's "-wal" or "-shm") is the file that stood there when the
    // store connected, so that only the store's own log is ever removed.
    bool isOwnCompanion(const std::filesystem::path& companion) const;

  private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        off_t size = 0;
        bool known = false;
    };
    static Identity identityOf(const std::filesystem::path& file);
    void rememberLocked();

    std::filesystem::path file_;
    std::mutex mutex_;
    Identity file_id_, wal_id_, shm_id_;
};

}  // namespace kv
