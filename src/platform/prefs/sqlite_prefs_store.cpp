// Loading, reading and writing the store's map, handing its changes to the writer thread that
// commits them; opening and checking its SQLite file.
#include "platform/prefs/sqlite_prefs_store.h"

#include <chrono>
#include <cstdio>
#include <limits>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "platform/log/log.h"
#include "platform/prefs/wal_checkpointer.h"

namespace kv {
namespace {

// Untyped value column: SQLite keeps each value as the INTEGER or TEXT it was bound as, so the
// file says which type a key holds and stays readable with the sqlite3 tool.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
// Opening may wait for another process's log recovery; a frame's commit waits at most briefly
// for another instance's commit (itself well under a millisecond) and otherwise tries next frame.
constexpr int kBusyTimeoutMs = 2000;
constexpr int kCommitBusyTimeoutMs = 50;
// A failed commit is tried again on the next hand-over or commit(), and after this pause when none comes.
constexpr auto kRetryPause = std::chrono::milliseconds(250);
// The writer's transactions are at least this far apart unless commit() waits: frames faster than
// that (a headless run) are merged instead of costing a transaction each, and the writer keeps off
// the cores the frames need. A game frame at 60 Hz is longer, so there it commits every frame.
constexpr auto kCommitSpacing = std::chrono::milliseconds(4);
// Enough for every key the game writes in a frame, so that hand-overs do not grow the batches.
constexpr size_t kBatchSlots = 32;

}  // namespace

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::openFile(const std::filesystem::path& file,
                                                             bool& readOnly) {
    auto db = std::make_unique<SQLite::Database>(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                 kBusyTimeoutMs);
    // Closing the last connection folds the log into the file; a file that turns out to be damaged
    // must be set aside exactly as it was found, log and all.
    sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    auto store = std::make_unique<SqlitePrefsStore>(file);
    readOnly = sqlite3_db_readonly(db->getHandle(), "main") == 1;
    {
        // Read-only before anything writes: a damaged file must reach the caller unchanged.
        SQLite::Statement check(*db, "PRAGMA quick_check");
        std::string verdict;
        while (check.executeStep()) {
            if (!verdict.empty()) verdict += "; ";
            verdict += check.getColumn(0).getString();
        }
        if (verdict != "ok") throw SQLite::Exception("quick_check: " + verdict, SQLITE_CORRUPT);
    }
    // Loaded before anything is written, so that a database of another shape is refused untouched.
    bool hasTable = false;
    {
        SQLite::Statement exists(*db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'");
        hasTable = exists.executeStep();
    }
    if (hasTable) store->loadFrom(*db);
    if (readOnly) return store;
    {
        SQLite::Statement wal(*db, "PRAGMA journal_mode = WAL");
        if (!wal.executeStep() || wal.getColumn(0).getString() != "wal")
            throw SQLite::Exception("the file cannot be switched to write-ahead logging", SQLITE_CANTOPEN);
    }
    // A crash of the process loses nothing committed in WAL mode at NORMAL; only a power cut may
    // lose the last commits, never the file.
    db->exec("PRAGMA synchronous = NORMAL");
    db->exec(kSchema);
    sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    db->setBusyTimeout(kCommitBusyTimeoutMs);
    store->begin_ = std::make_unique<SQLite::Statement>(*db, "BEGIN IMMEDIATE");
    store->upsert_ =
        std::make_unique<SQLite::Statement>(*db,
                                            "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT "
                                            "(key) DO UPDATE SET value = excluded.value");
    store->commit_ = std::make_unique<SQLite::Statement>(*db, "COMMIT");
    store->checkpointer_ = std::make_unique<WalCheckpointer>(file, db->getHandle());
    store->db_ = std::move(db);
    store->startWriter();
    return store;
}

SqlitePrefsStore::SqlitePrefsStore(std::filesystem::path label) : path_(std::move(label)) {
    pending_.reserve(kBatchSlots);
    queued_.changes.resize(kBatchSlots);
    writing_.changes.resize(kBatchSlots);
}

SqlitePrefsStore::~SqlitePrefsStore() {
    try {
        commit();
        stopWriter();
        checkpointer_.reset();
        begin_.reset();
        upsert_.reset();
        commit_.reset();
        db_.reset();
    } catch (const std::exception& e) {
        log::errorf("prefs: closing '{}' failed: {}", path_.string(), e.what());
    }
}

void SqlitePrefsStore::loadFrom(SQLite::Database& db) {
    SQLite::Statement rows(db, "SELECT key, value FROM prefs");
    int skipped = 0;
    while (rows.executeStep()) {
        const SQLite::Column key = rows.getColumn(0);
        const SQLite::Column value = rows.getColumn(1);
        Entry entry;
        if (value.getType() == SQLITE_INTEGER && value.getInt64() >= std::numeric_limits<int>::min() &&
            value.getInt64() <= std::numeric_limits<int>::max()) {
            entry.kind = Kind::Int;
            entry.number = value.getInt();
        } else if (value.getType() == SQLITE_TEXT) {
            entry.kind = Kind::String;
            entry.text = value.getString();
        } else {
            ++skipped;  // put there by hand: the game never writes reals, blobs or wide integers
            continue;
        }
        entries_.insert_or_assign(key.getString(), std::move(entry));
    }
    if (skipped)
        log::infof("prefs: '{}': ignored {} value(s) that are neither int nor text", path_.string(), skipped);
}

int SqlitePrefsStore::checkpointCount() const {
    return checkpointer_ ? checkpointer_->checkpoints() : 0;
}
bool SqlitePrefsStore::waitForCheckpoints(int count, std::chrono::milliseconds bound) {
    return checkpointer_ && checkpointer_->waitForCheckpoints(count, bound);
}

const SqlitePrefsStore::Entry* SqlitePrefsStore::find(std::string_view key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

SqlitePrefsStore::Map::value_type* SqlitePrefsStore::changing(std::string_view key, Kind kind, int number,
                                                              std::string_view text) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        it = entries_.emplace(std::string(key), Entry{}).first;
    } else {
        // Setting what is already held is no change and costs no commit.
        const Entry& e = it->second;
        if (e.kind == kind && (kind == Kind::Int ? e.number == number : std::string_view(e.text) == text))
            return nullptr;
    }
    if (!it->second.pending) {
        it->second.pending = true;
        pending_.push_back(&*it);
    }
    return &*it;
}

int SqlitePrefsStore::getInt(std::string_view key, int defaultValue) const {
    const Entry* e = find(key);
    return e && e->kind == Kind::Int ? e->number : defaultValue;
}

std::string SqlitePrefsStore::getString(std::string_view key, std::string_view defaultValue) const {
    const Entry* e = find(key);
    return std::string(e && e->kind == Kind::String ? std::string_view(e->text) : defaultValue);
}

bool SqlitePrefsStore::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

void SqlitePrefsStore::setInt(std::string_view key, int value) {
    if (Map::value_type* item = changing(key, Kind::Int, value, {})) {
        item->second.kind = Kind::Int;
        item->second.number = value;
        item->second.text.clear();
    }
}

void SqlitePrefsStore::setString(std::string_view key, std::string_view value) {
    if (Map::value_type* item = changing(key, Kind::String, 0, value)) {
        item->second.kind = Kind::String;
        item->second.number = 0;
        item->second.text.assign(value);
    }
}

SqlitePrefsStore::Change& SqlitePrefsStore::Batch::slotFor(std::string_view key) {
    for (size_t i = 0; i < size; ++i)
        if (changes[i].key == key) return changes[i];
    if (size == changes.size()) changes.emplace_back();
    Change& slot = changes[size++];
    slot.key.assign(key);
    return slot;
}

void SqlitePrefsStore::Batch::mergeFrom(const Batch& later) {
    for (size_t i = 0; i < later.size; ++i) {
        const Change& change = later.changes[i];
        Change& slot = slotFor(change.key);
        slot.kind = change.kind;
        slot.number = change.number;
        slot.text.assign(change.text);
    }
    through = later.through;
}

void SqlitePrefsStore::handOver() {
    if (pending_.empty()) return;
    ++handedOver_;
    if (!db_) {
        for (Map::value_type* item : pending_) item->second.pending = false;
        pending_.clear();
        durable_.store(handedOver_);
        ++commitCount_;
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // The writer knows of a batch it has not taken yet, so waking it again would only cost a syscall.
        wake = queued_.empty();
        // Merged into what the writer has not taken yet, if anything: one transaction then holds
        // both hand-overs, each key with its later value.
        for (Map::value_type* item : pending_) {
            Change& slot = queued_.slotFor(item->first);
            slot.kind = item->second.kind;
            slot.number = item->second.number;
            slot.text.assign(item->second.text);
            item->second.pending = false;
        }
        queued_.through = handedOver_;
    }
    pending_.clear();
    if (wake) wakeWriter_.notify_one();
}

void SqlitePrefsStore::commit() {
    handOver();
    if (!db_) return;
    std::unique_lock lock(mutex_);
    const uint64_t wanted = ++flushWanted_;
    wakeWriter_.notify_one();
    writerDone_.wait(lock, [&] { return flushDone_ >= wanted; });
}

void SqlitePrefsStore::startWriter() {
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

        if (!writing_.empty()) {
            try {
                write(writing_);
                lastCommit = std::chrono::steady_clock::now();
                writing_.size = 0;
                durable_.store(writing_.through);
                ++commitCount_;
                if (failing_) log::infof("prefs: saving to '{}' works again", path_.string());
                failing_ = false;
                if (observer_) observer_(writing_.through);
            } catch (const std::exception& e) {
                // Kept for the next try; a lasting fault is reported once.
                if (!failing_) {
                    log::errorf("prefs: could not save to '{}': {}; will retry", path_.string(), e.what());
                    std::fprintf(stderr, "kestrova: prefs: could not save to '%s': %s; will retry\n",
                                 path_.string().c_str(), e.what());
                }
                failing_ = true;
            }
        }

        lock.lock();
        if (flushing > flushDone_) {
            flushDone_ = flushing;
            writerDone_.notify_all();
        }
    }
}

void SqlitePrefsStore::write(const Batch& batch) {
    begin_->exec();
    begin_->reset();
    try {
        for (size_t i = 0; i < batch.size; ++i) {
            const Change& change = batch.changes[i];
            // Bound without a copy: the batch is the writer's until the statement is reset.
            upsert_->bindNoCopy(1, change.key);
            if (change.kind == Kind::Int)
                upsert_->bind(2, change.number);
            else
                upsert_->bindNoCopy(2, change.text);
            upsert_->exec();
            upsert_->reset();
        }
        upsert_->clearBindings();
        commit_->exec();
        commit_->reset();
    } catch (...) {
        upsert_->tryReset();
        commit_->tryReset();
        db_->tryExec("ROLLBACK");
        throw;
    }
}

}  // namespace kv
