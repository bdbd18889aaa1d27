// The store's one implementation: a map in memory, mirrored by a writer thread to an SQLite file
// (as soon as the file can be written) or, as a fallback, to nothing.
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

#include "platform/prefs/instance_lock.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/store_file_watch.h"

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace kv {

class CommitTrace;
class StoreFileWatch;
class WalCheckpointer;

class SqlitePrefsStore final : public PrefsStore {
  public:
    // Opens the file, checks it with quick_check and its table's shape, loads every key, switches it
    // to WAL and starts the writer. Throws SQLite::Exception when the file is damaged (damaged() says so
    // of its code; the file is left untouched then) or when it cannot be read at all.
    // A file that can be read but not written now (a directory or a file without write access, a
    // full disk, another process's lock) is read, from a copy if need be, and the store keeps the
    // session's changes in memory while its writer tries again to open the file for writing: then
    // readOnly is set and writeFailure() says why.
    static std::unique_ptr<SqlitePrefsStore> openFile(const std::filesystem::path& file, bool& readOnly);
    // Reads the file (directly or from a copy) into a store that never writes: for a second instance
    // of the game. `why` is what unsavedReport() gives as the reason. Throws when it cannot be read.
    static std::unique_ptr<SqlitePrefsStore> readOnly(const std::filesystem::path& file, std::string why);
    // Error codes that mean the file itself is damaged (rather than out of reach for now).
    static bool damaged(int sqliteCode);
    // Nothing is written anywhere; `label` is what path() reports. A store that stands in for a file
    // (`countsUnsaved`) counts what the session changed as unsaved; the in-memory store does not.
    explicit SqlitePrefsStore(std::filesystem::path label, bool countsUnsaved = false,
                              std::string whyUnsaved = {});
    // Commits what is still pending, waits for it and stops the writer. Changes that could not be
    // saved are reported in one line on stderr, unless unsavedReport() already gave that count.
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
    bool persistent() const override { return connected_.load(); }
    bool storageWriteUnderway() const override { return storing_.inFlight != 0; }
    const std::filesystem::path& path() const override { return path_; }
    int commitCount() const override { return commitCount_.load(); }
    int unsavedChanges() const override;
    std::string unsavedReport() override;
    int saveFailureSpells() const override { return failureSpells_.load(); }
    std::string saveFailure() const override { return writeFailure(); }
    // Why the file cannot be written now ("" while it can).
    std::string writeFailure() const;
    // Held until the store's connections are closed.
    void keepLock(InstanceLock lock) { instanceLock_ = std::move(lock); }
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
    // Where commits reach storage later (the browser's): the page's answer for the storage write
    // under way, 0 stored, 1 storage full, 2 refused or failed.
    void storedByPage(int code);

  private:
    enum class Kind : uint8_t { Int, String };
    struct Entry {
        Kind kind = Kind::Int;
        bool pending = false;
        bool unsaved = false;  // changed in a store that never writes (counted once)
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
    // quick_check, the table's shape, then every row; throws SQLite::Exception.
    void readFrom(SQLite::Database& db);
    void loadFrom(SQLite::Database& db);
    // The file's values when its own connection could not read them: a read-only connection, else a
    // private copy of the file and its journal or log (which SQLite then recovers as it would the
    // file), else the file alone as it stands. Throws (never with a damaged() code) when none reads,
    // with the last way's failure, or `failure` when the file is not there at all.
    void readCopy(const std::filesystem::path& file, std::string failure);
    // Makes `db` (or a new connection when null) the writer's: WAL, schema, statements, checkpointer.
    // `opened`: the file as it was just before `db` opened it.
    void connect(std::unique_ptr<SQLite::Database> db, StoreFileWatch::Identity opened = {});
    // The writer: a thread of its own (sqlite_prefs_writer.cpp), or the main loop itself where
    // there are no threads (sqlite_prefs_writer_web.cpp).
    void startWriter();
    void stopWriter();
    void runWriter();
    // Tells the writer a batch is queued.
    void wakeWriter();
    // Writes the writer's batch (kept after a failure until it goes in).
    void writeTaken(std::chrono::steady_clock::time_point& lastCommit);
    // The transactions through hand-over `through` are committed: durable now, or once the
    // platform's storage has them.
    void written(uint64_t through, int changes);
    void write(const Batch& batch);
    // The writer's: the file at the path is no longer the one it connected to (a verdict other
    // than Same). A deleted file is made again holding every value; a replaced one is left as it
    // is, and this store writes nothing more (throws, so the batch counts as unsaved).
    void fileLost(int verdict);
    void disconnect();
    void remakeFile();
    // After a commit: the values the file now holds, which a remade file is given.
    void hold(const Batch& batch);
    // As the writer starts: the values loaded from the file are what it holds.
    void holdLoaded();
    int unsavedAfterLeaving() const;

    // Declared first, so that it is let go only after every connection to the file is closed.
    InstanceLock instanceLock_;
    std::filesystem::path path_;
    const bool countsUnsaved_;
    // Declared before the statements so that they are finalised first.
    std::unique_ptr<SQLite::Database> db_;
    // Before the checkpointer, which writes through it.
    std::unique_ptr<StoreFileWatch> watch_;
    std::unique_ptr<SQLite::Statement> begin_, upsert_, commit_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    // Map nodes never move, so pending entries are held by pointer until they are written.
    Map entries_;
    std::vector<Map::value_type*> pending_;
    uint64_t handedOver_ = 0;
    bool hasWriter_ = false;  // set once, before the store is handed to its user
    int neverSaved_ = 0;      // keys changed in a store without a writer
    int reportedUnsaved_ = 0;

    // Shared with the writer thread, under mutex_: what was handed over and not yet taken, and
    // the commit() requests. The connection and its statements belong to the writer thread once it runs.
    mutable std::mutex mutex_;
    std::condition_variable wakeWriter_, writerDone_;
    Batch queued_;
    uint64_t flushWanted_ = 0, flushDone_ = 0;
    bool stopping_ = false;
    std::string failure_;  // why the last write (or the opening for writing) failed, "" once one works
    // The writer's own: the batch it is writing, kept after a failure until it goes in.
    Batch writing_;
    bool failing_ = false;
    std::unique_ptr<CommitTrace> trace_;
    std::atomic<bool> connected_{false};
    std::atomic<int> failedKeys_{0};  // keys of the writer's batch that its last try did not save
    std::atomic<int> failureSpells_{0};
    std::function<void(uint64_t)> observer_;
    // The writer's own: every value the file holds (as loaded, then as committed), and whether this
    // session changed it; what a deleted file is made again with.
    struct Held {
        Kind kind = Kind::Int;
        int number = 0;
        std::string text;
        bool changed = false;
    };
    std::unordered_map<std::string, Held, KeyHash, std::equal_to<>> held_;
    bool remake_ = false;  // the file went away: the next try makes it again
    bool left_ = false;    // the file was replaced: never written again
    std::string leftReason_;
    std::atomic<uint64_t> durable_{0};
    // Where a committed transaction reaches storage only later (the browser's IndexedDB, written by
    // the page after SQLite has committed in memory): what is committed but not yet stored.
    struct Storing {
        int id = 0;              // the store's name for the page's answers
        uint64_t committed = 0;  // the last hand-over SQLite has committed
        uint64_t inFlight = 0;   // the hand-over the storage write under way holds, 0 if none
        int keys = 0;            // changes committed since the write under way began
        int keysInFlight = 0;    // changes that write holds
        bool failing = false;    // the last storage write failed (reported once)
    };
    Storing storing_;
    std::atomic<int> commitCount_{0};
    std::thread writer_;
};

}  // namespace kv
