// Whether the file at the store's path is still the one its connection writes: it may have been
// deleted, replaced by another file, or written over in place while the game ran. The store's only
// writes to the file itself are checkpoints, which go through ours(); anything else changing it is
// someone else. (A file system's notion of a file: the browser's store has a backend of its own.)
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/prefs/store_log_claim.h"

namespace kv {

// A file as stat() finds it.
struct StoreFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    off_t size = 0;
    bool known = false;
};

class StoreFileWatch {
  public:
    enum class Verdict { Same, Gone, Replaced };

    using Identity = StoreFileIdentity;
    static Identity identityOf(const std::filesystem::path& file);

    // The file as it is now is the store's, and so is the log beside it (StoreLogClaim), unless
    // another file has been put at the path since `opened` (the file as the connection opened it).
    explicit StoreFileWatch(std::filesystem::path file, Identity opened = {});

    // Asked before and after each commit (after one, the log's claim follows the log). A file that
    // cannot be looked at for another reason is Same.
    Verdict check();
    // Runs `write` (one of the store's checkpoints, or the closing one) and takes the file as it
    // then is as the store's. A file no longer the store's is not written: `refused` is returned.
    // Someone may still write the file while the checkpoint runs (cp over it in place): the file is
    // then not taken as the store's, and the next check() finds it replaced.
    template <typename Write, typename Result>
    Result ours(Write&& write, Result refused) {
        std::lock_guard lock(mutex_);
        // The claim's sync and the log's come first, so that the file is looked at as late as can
        // be before the checkpoint copies pages into it (SQLite syncs the log first, then finds it clean).
        claim_.folding(stateOf(file_id_));
        syncLog();
        // What the checkpoint can copy is in the log now: commits wait for it (alone()).
        const std::optional<std::string> before = StoreLogClaim::contents(file_);
        const std::optional<std::string> log = StoreLogClaim::contents(file_.string() + "-wal");
        if (verdictLocked() != Verdict::Same) {
            claim_.settled(stateOf(file_id_));
            return refused;
        }
        Result result = std::forward<Write>(write)();
        // A file too large to compare (none of the game's is) is taken as before.
        if (!before || StoreLogClaim::onlyItsLogWritten(*before, log.value_or(std::string()), file_))
            rememberLocked();
        claim_.settled(stateOf(file_id_));
        return result;
    }
    // Runs `commit` (a transaction of the store's) while no checkpoint runs: one reads the log before
    // it copies it, and must find there every frame it then copies.
    template <typename Commit>
    void alone(Commit&& commit) {
        std::lock_guard lock(mutex_);
        std::forward<Commit>(commit)();
    }
    // Whether `companion` (the store's "-wal" or "-shm") is the file that stood there when the
    // store connected, so that only the store's own log is ever removed.
    bool isOwnCompanion(const std::filesystem::path& companion) const;

  private:
    static StoreLogClaim::FileState stateOf(const Identity& id);
    Verdict verdictLocked() const;
    void rememberLocked();
    void syncLog() const;

    std::filesystem::path file_;
    std::mutex mutex_;
    Identity file_id_, wal_id_, shm_id_;
    StoreLogClaim claim_;
};

}  // namespace kv
