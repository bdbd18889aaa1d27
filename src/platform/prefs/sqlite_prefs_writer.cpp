// The writer thread of the store: it commits what the frames hand over, merging frames that come
// faster than its commits, and answers commit() when everything handed over has been tried.
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/prefs/sqlite_prefs_store.h"

namespace kv {
namespace {

// A failed commit is tried again on the next hand-over or commit(), and after this pause when none comes.
constexpr auto kRetryPause = std::chrono::milliseconds(250);
// The writer's transactions are at least this far apart unless commit() waits: frames faster than
// that (a headless run) are merged instead of costing a transaction each, and the writer keeps off
// the cores the frames need. A game frame at 60 Hz is longer, so there it commits every frame.
constexpr auto kCommitSpacing = std::chrono::milliseconds(4);

}  // namespace

void SqlitePrefsStore::wakeWriter() {
    wakeWriter_.notify_one();
}

// On this file system a commit is on storage once SQLite has committed it.
void SqlitePrefsStore::written(uint64_t through, int) {
    durable_.store(through);
}

void SqlitePrefsStore::commit() {
    handOver();
    if (!hasWriter_) return;
    std::unique_lock lock(mutex_);
    const uint64_t wanted = ++flushWanted_;
    wakeWriter_.notify_one();
    writerDone_.wait(lock, [&] { return flushDone_ >= wanted; });
}

void SqlitePrefsStore::startWriter() {
    hasWriter_ = true;
    holdLoaded();
    writer_ = std::thread([this] { runWriter(); });
}

void SqlitePrefsStore::stopWriter() {
    if (!writer_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wakeWriter_.notify_one();
    writer_.join();
}

void SqlitePrefsStore::runWriter() {
    auto lastCommit = std::chrono::steady_clock::time_point{};
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto work = [this] { return !queued_.empty() || flushWanted_ > flushDone_ || stopping_; };
        // A batch kept from a failed commit is tried again after a pause even if nothing else comes.
        if (writing_.empty())
            wakeWriter_.wait(lock, work);
        else
            wakeWriter_.wait_for(lock, kRetryPause, work);
        if (stopping_) return;  // the destructor's commit() came first
        const auto urgent = [this] { return flushWanted_ > flushDone_ || stopping_; };
        if (!urgent() && writing_.empty()) wakeWriter_.wait_until(lock, lastCommit + kCommitSpacing, urgent);
        if (stopping_) return;
        const uint64_t flushing = flushWanted_;
        if (writing_.empty()) {
            std::swap(queued_, writing_);
        } else if (!queued_.empty()) {
            writing_.mergeFrom(queued_);
            queued_.size = 0;
        }
        lock.unlock();

        writeTaken(lastCommit);

        lock.lock();
        if (flushing > flushDone_) {
            flushDone_ = flushing;
            writerDone_.notify_all();
        }
    }
}

}  // namespace kv
