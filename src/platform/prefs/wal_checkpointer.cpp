// The checkpoint thread: woken by the writer's commits once the log is long, it copies the log
// into the file without blocking the writer (a passive checkpoint never waits for locks).
#include "platform/prefs/wal_checkpointer.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

namespace kv {
namespace {

// SQLite's own default threshold: about 4 MB of log before it is folded back.
constexpr int kLogPagesBeforeCheckpoint = 1000;
// The log starts over only once a checkpoint has caught up with every commit. Should commits
// outrun the thread for this long, the writer checkpoints once itself: a stall, not a log that grows without
// end.
constexpr int kLogPagesLimit = 16 * kLogPagesBeforeCheckpoint;

}  // namespace

WalCheckpointer::WalCheckpointer(const std::filesystem::path& file, sqlite3* writer)
    : writer_(writer), db_(std::make_unique<SQLite::Database>(file, SQLite::OPEN_READWRITE)) {
    // This connection is never the last one to close while the writer lives, and it must not
    // start checkpoints of its own either.
    sqlite3_wal_autocheckpoint(db_->getHandle(), 0);
    // A connection learns that the file is in WAL mode on its first read; until then a
    // checkpoint through it does nothing at all.
    db_->exec("SELECT count(*) FROM sqlite_schema");
    thread_ = std::thread([this] { run(); });
    sqlite3_wal_hook(writer_, &WalCheckpointer::onCommit, this);
}

WalCheckpointer::~WalCheckpointer() {
    sqlite3_wal_hook(writer_, nullptr, nullptr);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    db_.reset();
    sqlite3_wal_autocheckpoint(writer_, kLogPagesBeforeCheckpoint);
}

int WalCheckpointer::onCommit(void* self, sqlite3* db, const char*, int logPages) {
    if (logPages < kLogPagesBeforeCheckpoint) return SQLITE_OK;
    if (logPages >= kLogPagesLimit) {
        // Busy while the thread is at work; the next commit tries again.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    auto* checkpointer = static_cast<WalCheckpointer*>(self);
    {
        std::lock_guard lock(checkpointer->mutex_);
        checkpointer->wanted_ = true;
    }
    checkpointer->wake_.notify_one();
    return SQLITE_OK;
}

void WalCheckpointer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return wanted_ || stopping_; });
        if (stopping_) return;
        wanted_ = false;
        lock.unlock();
        // A failure is simply retried after a later commit; the log only grows meanwhile.
        int logFrames = 0, copied = 0;
        const int result = sqlite3_wal_checkpoint_v2(db_->getHandle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                     &logFrames, &copied);
        lock.lock();
        if (result == SQLITE_OK && copied > 0) {
            ++checkpoints_;
            checkpointed_.notify_all();
        }
        // Commits made meanwhile are copied straight away, so that the writer can start the log over.
        if (result == SQLITE_OK && copied < logFrames) wanted_ = true;
    }
}

bool WalCheckpointer::waitForCheckpoints(int count, std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    return checkpointed_.wait_for(lock, bound, [&] { return checkpoints_.load() >= count; });
}

}  // namespace kv
