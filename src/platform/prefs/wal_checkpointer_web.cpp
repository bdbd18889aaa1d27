// The log's checkpoints in the browser, where the page has no threads and the store's connection
// holds the file alone (exclusive locking, so the log's index lives in memory): the writer folds
// the log back itself after its commit, at the same length as the desktop's thread does. Not
// SQLite's automatic checkpoint: each one goes through the file watch, which must know the
// store's own writes to its file from anyone else's.
#include "platform/prefs/wal_checkpointer.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include "platform/prefs/store_file_watch.h"

namespace kv {
namespace {

// As on the desktop: a small log, folded back after a few commits, so it needs little room.
constexpr int kLogPagesBeforeCheckpoint = 8;

}  // namespace

WalCheckpointer::WalCheckpointer(const std::filesystem::path&, sqlite3* writer, int writerBusyMs,
                                 StoreFileWatch& watch)
    : writer_(writer), writerBusyMs_(writerBusyMs), watch_(watch) {
    sqlite3_wal_autocheckpoint(writer_, 0);
    sqlite3_wal_hook(writer_, &WalCheckpointer::onCommit, this);
}

WalCheckpointer::~WalCheckpointer() {
    sqlite3_wal_hook(writer_, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(writer_, kLogPagesBeforeCheckpoint);
}

void WalCheckpointer::catchUp() {
    if (logPages_.load() < kLogPagesBeforeCheckpoint) return;
    // Nobody else reads the log, so it always starts over.
    const int rc = watch_.ours(
        [&] {
            return sqlite3_wal_checkpoint_v2(writer_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        },
        SQLITE_BUSY);
    if (rc == SQLITE_OK) {
        logPages_.store(0);
        ++checkpoints_;
    }
}

int WalCheckpointer::logPagesBeforeCheckpoint() {
    return kLogPagesBeforeCheckpoint;
}

int WalCheckpointer::onCommit(void* self, sqlite3*, const char*, int logPages) {
    static_cast<WalCheckpointer*>(self)->logPages_.store(logPages);
    return SQLITE_OK;
}

void WalCheckpointer::run() {}

bool WalCheckpointer::waitForCheckpoints(int count, std::chrono::milliseconds) {
    return checkpoints_.load() >= count;
}

}  // namespace kv
