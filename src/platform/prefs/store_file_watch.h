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

#include "platform/prefs/store_log_claim.h"

namespace kv {

class StoreFileWatch {
  public:
    enum class Verdict { Same, Gone, Replaced };

    // The file as it is now is the store's, and so is the log beside it (StoreLogClaim).
    explicit StoreFileWatch(std::filesystem::path file);

    // Asked before and after each commit (after one, the log's claim follows the log). A file that
    // cannot be looked at for another reason is Same.
    Verdict check();
    // Runs `write` (one of the store's checkpoints, or the closing one) and takes the file as it
    // then is as the store's. A file no longer the store's is not written: `refused` is returned.
    template <typename Write, typename Result>
    Result ours(Write&& write, Result refused) {
        std::lock_guard lock(mutex_);
        if (verdictLocked() != Verdict::Same) return refused;
        claim_.folding(stateOf(file_id_));
        Result result = std::forward<Write>(write)();
        rememberLocked();
        claim_.settled(stateOf(file_id_));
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
    static StoreLogClaim::FileState stateOf(const Identity& id);
    Verdict verdictLocked() const;
    void rememberLocked();

    std::filesystem::path file_;
    std::mutex mutex_;
    Identity file_id_, wal_id_, shm_id_;
    StoreLogClaim claim_;
};

}  // namespace kv
