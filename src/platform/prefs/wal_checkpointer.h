// Folds the store's write-ahead log back into its file on a thread of its own, so that the
// fsyncs of a checkpoint never stall the frame whose commit happened to fill the log.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace SQLite {
class Database;
}

namespace kv {

class StoreFileWatch;

class WalCheckpointer {
  public:
    // Opens a connection of its own to `file` and takes over checkpointing from `writer`, the
    // store's connection, which must outlive this. Throws SQLite::Exception when it cannot open.
    // `writerBusyMs` is the writer's own busy timeout, given back after a catch-up. Every checkpoint
    // goes through `watch` (which must outlive this), so it knows the store's own writes to its file.
    WalCheckpointer(const std::filesystem::path& file, sqlite3* writer, int writerBusyMs,
                    StoreFileWatch& watch);
    // Stops and joins the thread and gives checkpointing back to the writer's connection.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // On the writer's thread, after a commit: when the log has grown past its limit (the thread fell
    // behind), folds it back and waits for it to start over, so the log never outgrows a small room.
    void catchUp();
    // The log's length in pages at which it is folded back into the file.
    static int logPagesBeforeCheckpoint();

    // Checkpoints that copied pages into the file so far (for tests and benchmarks).
    int checkpoints() const { return checkpoints_.load(); }
    // Waits until `count` checkpoints have copied pages, at most `bound`; true if they have.
    bool waitForCheckpoints(int count, std::chrono::milliseconds bound);

  private:
    // SQLite's hook after every commit of the writer, on the main thread: only wakes the thread.
    static int onCommit(void* self, sqlite3* db, const char* schema, int logPages);
    void run();

    sqlite3* writer_;
    int writerBusyMs_;
    StoreFileWatch& watch_;
    std::unique_ptr<SQLite::Database> db_;
    std::mutex mutex_;
    std::condition_variable wake_, checkpointed_;
    bool wanted_ = false;
    bool stopping_ = false;
    std::atomic<int> checkpoints_{0};
    std::atomic<int> logPages_{0};  // the log's length after the writer's last commit
    std::thread thread_;
};

}  // namespace kv
