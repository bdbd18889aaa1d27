// The store's one implementation: a map in memory, mirrored by a writer thread to an SQLite file
// or, as a fallback, to nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/prefs/prefs_store.h"

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace kv {

class WalCheckpointer;

class SqlitePrefsStore final : public PrefsStore {
  public:
    // Opens the file, checks it with quick_check, switches it to WAL and loads every key. Throws
    // SQLite::Exception for a file that cannot be opened or is damaged, and leaves it untouched then.
    // A file that SQLite can only read is loaded and then kept in memory (readOnly is set).
    static std::unique_ptr<SqlitePrefsStore> openFile(const std::filesystem::path& file, bool& readOnly);
    // Nothing is written anywhere; `label` is what path() reports.
    explicit SqlitePrefsStore(std::filesystem::path label);
    // Commits what is still pending, waits for it and stops the writer.
    ~SqlitePrefsStore() override;

    int getInt(std::string_view key, int defaultValue) const override;
    void setInt(std::string_view key, int value) override;
    std::string getString(std::string_view key, std::string_view defaultValue) const override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;

    void handOver() override;
    void commit() override;
    bool hasPendingWrites() const override { return !pending_.empty() || durable_.load() < handedOver_; }
    uint64_t handOverCount() const override { return handedOver_; }
    uint64_t durableCount() const override { return durable_.load(); }
    bool persistent() const override { return db_ != nullptr; }
    const std::filesystem::path& path() const override { return path_; }
    int commitCount() const override { return commitCount_.load(); }
    // Checkpoints the background thread has finished (for tests and benchmarks).
    int checkpointCount() const;
    // Waits, at most `bound`, until `count` checkpoints are finished; true if they are.
    bool waitForCheckpoints(int count, std::chrono::milliseconds bound);
    // Called on the writer thread after each transaction it commits, with durableCount() as it
    // now is (for tests: to see where commits run, or to hold the writer back). Set it before
    // the first write; it must not touch the store.
    void onWriterCommitted(std::function<void(uint64_t durable)> observer) {
        observer_ = std::move(observer);
    }

  private:
    enum class Kind : uint8_t { Int, String };
    struct Entry {
        Kind kind = Kind::Int;
        bool pending = false;
        int number = 0;
        std::string text;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    // One key's value as handed to the writer: a copy, since the map is the main thread's alone.
    struct Change {
        std::string key;
        Kind kind = Kind::Int;
        int number = 0;
        std::string text;
    };
    // Changes in the order they must be applied. Slots past `size` are kept, strings and all, so
    // that filling a batch again reuses their memory.
    struct Batch {
        std::vector<Change> changes;
        size_t size = 0;
        uint64_t through = 0;  // the last hand-over whose changes are in here
        bool empty() const { return size == 0; }
        // The key's slot: the one it already has here (a later value replaces an earlier one), else a new
        // one.
        Change& slotFor(std::string_view key);
        void mergeFrom(const Batch& later);
    };

    const Entry* find(std::string_view key) const;
    // The key's entry, queued for the next commit, when setting it to this value changes it; else nullptr.
    Map::value_type* changing(std::string_view key, Kind kind, int number, std::string_view text);
    void loadFrom(SQLite::Database& db);
    void startWriter();
    void stopWriter();
    void runWriter();
    void write(const Batch& batch);

    std::filesystem::path path_;
    // Declared before the statements so that they are finalised first.
    std::unique_ptr<SQLite::Database> db_;
    std::unique_ptr<SQLite::Statement> begin_, upsert_, commit_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    // Map nodes never move, so pending entries are held by pointer until they are written.
    Map entries_;
    std::vector<Map::value_type*> pending_;
    uint64_t handedOver_ = 0;

    // Shared with the writer thread, under mutex_: what was handed over and not yet taken, and
    // the commit() requests. The connection and its statements belong to the writer thread once it runs.
    std::mutex mutex_;
    std::condition_variable wakeWriter_, writerDone_;
    Batch queued_;
    uint64_t flushWanted_ = 0, flushDone_ = 0;
    bool stopping_ = false;
    // The writer's own: the batch it is writing, kept after a failure until it goes in.
    Batch writing_;
    bool failing_ = false;
    std::function<void(uint64_t)> observer_;
    std::atomic<uint64_t> durable_{0};
    std::atomic<int> commitCount_{0};
    std::thread writer_;
};

}  // namespace kv
