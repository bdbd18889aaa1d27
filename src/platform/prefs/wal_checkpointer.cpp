// The checkpoint thread: woken by the writer's commits once the log is long, it copies the log
// into the file without blocking the writer (a passive checkpoint never waits for locks).
#include "platform/prefs/wal_checkpointer.h"

#include "platform/prefs/store_file_watch.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

namespace kv {
namespace {

// The store is a few pages and each commit adds one or two to the log, so the log is folded back
// after a few dozen commits: it then needs a small, fixed room (about 64 KB, the shared memory
// aside) and a nearly full disk still takes every save. SQLite's default, 1000 pages, let it grow
// to 4 MB first, which a phone with 2 MB free could never write.
constexpr int kLogPagesBeforeCheckpoint = 8;
// The log starts over only once a checkpoint has caught up with every commit and no checkpoint is
// reading it. Should commits outrun the thread for this long, the writer checkpoints itself and
// waits (briefly) for the log to start over: a short stall, not a log that grows past its room.
constexpr int kLogPagesLimit = 3 * kLogPagesBeforeCheckpoint;
constexpr int kCatchUpWaitMs = 2000;

}  // namespace

WalCheckpointer::WalCheckpointer(const std::filesystem::path& file, sqlite3* writer, int writerBusyMs,
                                 StoreFileWatch& watch)
    : writer_(writer),
      writerBusyMs_(writerBusyMs),
      watch_(watch),
      db_(std::make_unique<SQLite::Database>(file, SQLite::OPEN_READWRITE)) {
    // This connection is never the last one to close while the writer lives, and it must not
    // start checkpoints of its own either.
    sqlite3_wal_autocheckpoint(db_->getHandle(), 0);
    db_->setBusyTimeout(20);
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

void WalCheckpointer::catchUp() {
    if (logPages_.load() < kLogPagesLimit) return;
    // Waits out the thread's checkpoint under the busy timeout; still busy, the next commit tries again.
    // The thread's own checkpoint, fsyncs and all, may take longer than a commit waits for a lock.
    sqlite3_busy_timeout(writer_, kCatchUpWaitMs);
    const int rc = watch_.ours(
        [&] {
            return sqlite3_wal_checkpoint_v2(writer_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        },
        SQLITE_BUSY);
    sqlite3_busy_timeout(writer_, writerBusyMs_);
    if (rc == SQLITE_OK) logPages_.store(0);
}

int WalCheckpointer::logPagesBeforeCheckpoint() {
    return kLogPagesBeforeCheckpoint;
}

int WalCheckpointer::onCommit(void* self, sqlite3* db, const char*, int logPages) {
    if (logPages < kLogPagesBeforeCheckpoint) return SQLITE_OK;
    auto* checkpointer = static_cast<WalCheckpointer*>(self);
    // Inside the commit the writer still reads the log, so it could never start over from here:
    // the writer catches up after its commit (catchUp).
    checkpointer->logPages_.store(logPages);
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
        // A failure is simply retried after a later commit; the log only grows meanwhile. The log
        // is made to start over (waiting briefly for the writer), so it stays as short as it is now.
        int logFrames = 0, copied = 0;
        const int result = watch_.ours(
            [&] {
                return sqlite3_wal_checkpoint_v2(db_->getHandle(), nullptr, SQLITE_CHECKPOINT_RESTART,
                                                 &logFrames, &copied);
            },
            SQLITE_BUSY);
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
