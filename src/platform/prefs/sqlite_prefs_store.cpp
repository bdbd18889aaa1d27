// Loading, reading and writing the store's map, handing its changes to the writer thread that
// commits them; opening and checking its SQLite file.
#include "platform/prefs/sqlite_prefs_store.h"

#include <stdlib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "platform/core/text_excerpt.h"
#include "platform/log/log.h"
#include "platform/prefs/commit_trace.h"
#include "platform/prefs/store_file_watch.h"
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
// Enough for every key the game writes in a frame, so that hand-overs do not grow the batches.
constexpr size_t kBatchSlots = 32;
// A log that has been folded back is cut to this when it starts over, so the room a long log once
// took is given back (SQLite otherwise keeps the file at its longest and writes over it).
constexpr int kLogBytesKept = 64 * 1024;

// What SQLite makes of a column's declared type: only a column without affinity (no type, or
// BLOB) keeps each value as the INTEGER or TEXT it was bound as.
bool keepsBoundTypes(std::string type) {
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto has = [&](const char* word) { return type.find(word) != std::string::npos; };
    if (has("INT") || has("CHAR") || has("CLOB") || has("TEXT")) return false;
    return type.empty() || has("BLOB");
}

// A prefs table the game can read back exactly what it wrote to: key (the primary key) and an
// untyped value, nothing else. "" when it is; else what is wrong with it.
std::string foreignTable(SQLite::Database& db) {
    SQLite::Statement columns(db, "SELECT name, type, pk FROM pragma_table_info('prefs')");
    bool key = false, value = false;
    std::string wrong;
    while (columns.executeStep()) {
        const std::string name = columns.getColumn(0).getString();
        const std::string type = columns.getColumn(1).getString();
        const int pk = columns.getColumn(2).getInt();
        if (name == "key" && pk == 1) {
            key = true;
        } else if (name == "value" && pk == 0) {
            value = true;
            if (!keepsBoundTypes(type))
                wrong = "its value column is of type " + type + ", which converts what is stored";
        } else if (wrong.empty()) {
            wrong = "it has a column '" + name + "' of its own";
        }
    }
    if (!wrong.empty()) return wrong;
    if (!key || !value) return "it has no key primary key and value column";
    return {};
}

// A path as an SQLite URI, for the parameters that only URIs carry.
std::string fileUri(const std::filesystem::path& file, const char* parameters) {
    std::string uri = "file:";
    for (const unsigned char c : std::filesystem::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?" + parameters;
}

// A directory of the process's own for copies of a store; removed with everything in it.
class ScratchDir {
  public:
    ScratchDir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestrova-prefs-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace

std::string quotedPath(const std::filesystem::path& file) {
    return "'" + oneLine(file.string(), 300) + "'";
}

bool SqlitePrefsStore::damaged(int sqliteCode) {
    switch (sqliteCode & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_TOOBIG:  // a record claiming more than any value may hold: never a passing fault
            return true;
        default:
            return false;
    }
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::openFile(const std::filesystem::path& file,
                                                             bool& readOnly) {
    auto store = std::make_unique<SqlitePrefsStore>(file, true);
    std::unique_ptr<SQLite::Database> db;
    StoreFileWatch::Identity opened;
    for (int attempt = 0; attempt < 2 && !db; ++attempt) {
        try {
            opened = StoreFileWatch::identityOf(file);
            db = std::make_unique<SQLite::Database>(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                    kBusyTimeoutMs);
            // Closing the last connection folds the log into the file; a file that turns out to be
            // damaged must be set aside exactly as it was found, log and all.
            sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            store->readFrom(*db);
        } catch (const SQLite::Exception& e) {
            db.reset();
            if (damaged(e.getErrorCode())) throw;
            // A header naming a schema format past any SQLite's (there has been none past 4 since 2006)
            // is refused as a plain error; kept in memory, the store would never be saved again.
            if ((e.getErrorCode() & 0xff) == SQLITE_ERROR &&
                std::string_view(e.what()) == "unsupported file format")
                throw SQLite::Exception(std::string("the file's header is damaged: ") + e.what(),
                                        SQLITE_CORRUPT);
            // SQLite also answers some damage with "out of memory" (a record claiming more bytes than
            // any file holds). Memory short for a moment is tried once more; failing so again is the file's.
            if ((e.getErrorCode() & 0xff) == SQLITE_NOMEM) {
                store->entries_.clear();
                if (attempt == 0) continue;
                throw SQLite::Exception(std::string("reading it fails twice with ") + e.what(),
                                        SQLITE_CORRUPT);
            }
            // Out of reach for now (a lock, no room for the shared memory, no right to make it), which
            // says nothing about the file: its values are read another way and it is written later.
            store->readCopy(file, e.what());
            store->failure_ = e.what();
            break;
        }
    }
    if (db) {
        try {
            store->connect(std::move(db), opened);
        } catch (const std::exception& e) {
            store->failure_ = e.what();
        }
    }
    readOnly = !store->connected_.load();
    // Reported by the caller already; the writer's own retries stay quiet until one works.
    store->failing_ = readOnly;
    if (readOnly) store->failureSpells_.store(1);
    store->trace_ = CommitTrace::fromEnvironment();
    store->startWriter();
    return store;
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::readOnly(const std::filesystem::path& file,
                                                             std::string why) {
    auto store = std::make_unique<SqlitePrefsStore>(file, true, std::move(why));
    store->readCopy(file, "no such file");
    return store;
}

void SqlitePrefsStore::readFrom(SQLite::Database& db) {
    {
        // Read-only before anything writes: a damaged file must reach the caller unchanged.
        SQLite::Statement check(db, "PRAGMA quick_check");
        std::string verdict;
        try {
            while (check.executeStep()) {
                if (!verdict.empty()) verdict += "; ";
                verdict += check.getColumn(0).getString();
            }
        } catch (const SQLite::Exception&) {
            // On some damage the check lists it and then stops short ("out of memory"): what it
            // listed already decides.
            if (verdict.empty() || verdict == "ok") throw;
        }
        if (verdict != "ok") throw SQLite::Exception("quick_check: " + verdict, SQLITE_CORRUPT);
    }
    // Checked before anything is written, so that a database of another shape is refused untouched.
    std::string type;
    {
        // As SQLite itself resolves the name: in any case, whatever the schema row stores it as.
        SQLite::Statement exists(db, "SELECT type FROM pragma_table_list('prefs') WHERE schema = 'main'");
        if (exists.executeStep()) type = exists.getColumn(0).getString();
    }
    if (type.empty()) return;
    if (type != "table") throw SQLite::Exception("prefs is a " + type + ", not a table", SQLITE_CORRUPT);
    if (const std::string wrong = foreignTable(db); !wrong.empty())
        throw SQLite::Exception("the prefs table is not this game's: " + wrong, SQLITE_CORRUPT);
    loadFrom(db);
}

void SqlitePrefsStore::readCopy(const std::filesystem::path& file, std::string failure) {
    namespace fs = std::filesystem;
    const auto attempt = [&](const std::function<void()>& read) {
        try {
            entries_.clear();
            read();
            return true;
        } catch (const std::exception& e) {
            failure = e.what();
            entries_.clear();
            return false;
        }
    };
    std::error_code ec;
    if (!fs::exists(file, ec)) throw SQLite::Exception(failure, SQLITE_CANTOPEN);
    // A reader beside another process's writes, or beside a directory without write access.
    if (attempt([&] {
            SQLite::Database db(file, SQLite::OPEN_READONLY, 0);
            readFrom(db);
        }))
        return;
    // A lock keeps every reader out, but not a copy: opened where it can be written, the copy's
    // journal is rolled back (an open transaction never counts) or its log replayed up to the last
    // commit, as SQLite does with the file itself after a crash. The file goes first, so that its
    // journal copied after it holds at least every page already changed in it.
    if (attempt([&] {
            ScratchDir scratch;
            if (scratch.path().empty()) throw std::runtime_error("no scratch directory for a copy");
            const fs::path copy = scratch.path() / "prefs.sqlite3";
            fs::copy_file(file, copy);
            for (const char* companion : {"-wal", "-journal"})
                if (fs::exists(file.string() + companion, ec))
                    fs::copy_file(file.string() + companion, copy.string() + companion);
            SQLite::Database db(copy, SQLite::OPEN_READWRITE);
            readFrom(db);
        }))
        return;
    // No room even for a copy: the file as it stands, without what only its log holds.
    if (attempt([&] {
            SQLite::Database db(fileUri(file, "immutable=1"), SQLite::OPEN_READONLY | SQLite::OPEN_URI);
            readFrom(db);
        }))
        return;
    throw SQLite::Exception(failure, SQLITE_CANTOPEN);
}

void SqlitePrefsStore::connect(std::unique_ptr<SQLite::Database> db, StoreFileWatch::Identity opened) {
    // Declared before the statements, so that a failure finalises them first.
    if (!db) {
        opened = StoreFileWatch::identityOf(path_);
        // Never made again here: a file that went away meanwhile would come back holding only what
        // this session changed. Its changes then stay unsaved, and are reported so.
        db = std::make_unique<SQLite::Database>(path_, SQLite::OPEN_READWRITE, kCommitBusyTimeoutMs);
        sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    if (sqlite3_db_readonly(db->getHandle(), "main") == 1)
        throw SQLite::Exception("the file can only be read", SQLITE_READONLY);
    {
        SQLite::Statement wal(*db, "PRAGMA journal_mode = WAL");
        if (!wal.executeStep() || wal.getColumn(0).getString() != "wal")
            throw SQLite::Exception("the file cannot be switched to write-ahead logging", SQLITE_CANTOPEN);
    }
    // A crash of the process loses nothing committed in WAL mode at NORMAL; only a power cut may
    // lose the last commits, never the file.
    db->exec("PRAGMA synchronous = NORMAL");
    db->exec("PRAGMA journal_size_limit = " + std::to_string(kLogBytesKept));
    db->exec(kSchema);
    db->setBusyTimeout(kCommitBusyTimeoutMs);
    auto begin = std::make_unique<SQLite::Statement>(*db, "BEGIN IMMEDIATE");
    auto upsert =
        std::make_unique<SQLite::Statement>(*db,
                                            "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT "
                                            "(key) DO UPDATE SET value = excluded.value");
    auto commit = std::make_unique<SQLite::Statement>(*db, "COMMIT");
    auto watch = std::make_unique<StoreFileWatch>(path_, opened);
    auto checkpointer =
        std::make_unique<WalCheckpointer>(path_, db->getHandle(), kCommitBusyTimeoutMs, *watch);
    sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    db_ = std::move(db);
    watch_ = std::move(watch);
    begin_ = std::move(begin);
    upsert_ = std::move(upsert);
    commit_ = std::move(commit);
    checkpointer_ = std::move(checkpointer);
    connected_.store(true);
}

SqlitePrefsStore::SqlitePrefsStore(std::filesystem::path label, bool countsUnsaved, std::string whyUnsaved)
    : path_(std::move(label)), countsUnsaved_(countsUnsaved), failure_(std::move(whyUnsaved)) {
    pending_.reserve(kBatchSlots);
    queued_.changes.resize(kBatchSlots);
    writing_.changes.resize(kBatchSlots);
}

SqlitePrefsStore::~SqlitePrefsStore() {
    try {
        commit();
        stopWriter();
        // On stderr only: the log's console would print the same line a second time.
        if (unsavedChanges() > reportedUnsaved_)
            std::fprintf(stderr, "kestrova: %s\n", unsavedReport().c_str());
        // Replaced at the last moment: the closing checkpoint must not fold this log into it.
        if (connected_.load() && watch_ && watch_->check() == StoreFileWatch::Verdict::Replaced) {
            try {
                fileLost(static_cast<int>(StoreFileWatch::Verdict::Replaced));
            } catch (const SQLite::Exception&) {
                // Said on stderr already; nothing is left to write.
            }
        }
        checkpointer_.reset();
        begin_.reset();
        upsert_.reset();
        commit_.reset();
        // The closing checkpoint writes the file, so it goes through the watch like any other; a
        // file that is no longer the store's is closed without one.
        if (db_ && watch_ &&
            !watch_->ours(
                [&] {
                    db_.reset();
                    return true;
                },
                false))
            sqlite3_db_config(db_->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        db_.reset();
        watch_.reset();
    } catch (const std::exception& e) {
        log::errorf("prefs: closing {} failed: {}", quotedPath(path_), oneLine(e.what(), 500));
    }
}

int SqlitePrefsStore::unsavedChanges() const {
    if (!hasWriter_) {
        if (!countsUnsaved_) return 0;
        int fresh = 0;
        for (const Map::value_type* item : pending_)
            if (!item->second.unsaved) ++fresh;
        return neverSaved_ + fresh;
    }
    std::lock_guard lock(mutex_);
    return static_cast<int>(pending_.size() + queued_.size) + failedKeys_.load() + storing_.keys +
           storing_.keysInFlight;
}

std::string SqlitePrefsStore::writeFailure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

std::string SqlitePrefsStore::unsavedReport() {
    const int n = unsavedChanges();
    if (n == 0) return {};
    reportedUnsaved_ = n;
    std::string why = writeFailure();
    if (why.empty()) why = "it could not be written";
    return "prefs: " + std::to_string(n) + (n == 1 ? " change was" : " changes were") + " not saved to " +
           quotedPath(path_) + " (" + oneLine(why, 500) + ")";
}

namespace {

// What a value the game cannot hold is, for the line that says it was ignored.
std::string describeForeign(const SQLite::Column& value) {
    switch (value.getType()) {
        case SQLITE_INTEGER:
            return "the integer " + std::to_string(value.getInt64()) + ", outside the 32-bit range";
        case SQLITE_FLOAT:
            return "a real number";
        case SQLITE_BLOB:
            return "a blob of " + std::to_string(value.getBytes()) + " bytes";
        default:
            return "null";
    }
}

}  // namespace

void SqlitePrefsStore::loadFrom(SQLite::Database& db) {
    // Put there by hand or by another program: the game never writes reals, blobs or wide integers.
    // Each is named (the first few), so the player knows what was not taken.
    constexpr int kNamedForeign = 5;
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
            if (++skipped <= kNamedForeign)
                log::infof("prefs: {}: ignored {}: it holds {}, which is neither an int nor text",
                           quotedPath(path_), quotedExcerpt(key.getString()), describeForeign(value));
            continue;
        }
        entries_.insert_or_assign(key.getString(), std::move(entry));
    }
    if (skipped > kNamedForeign)
        log::infof("prefs: {}: ignored {} more values that are neither an int nor text", quotedPath(path_),
                   skipped - kNamedForeign);
}

// The writer may make the checkpointer late (a file that could not be written at first): it is
// looked at only once connected_ says it is there.
int SqlitePrefsStore::checkpointCount() const {
    return connected_.load() && checkpointer_ ? checkpointer_->checkpoints() : 0;
}
bool SqlitePrefsStore::waitForCheckpoints(int count, std::chrono::milliseconds bound) {
    return connected_.load() && checkpointer_ && checkpointer_->waitForCheckpoints(count, bound);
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
    if (!hasWriter_) {
        for (Map::value_type* item : pending_) {
            item->second.pending = false;
            if (countsUnsaved_ && !item->second.unsaved) {
                item->second.unsaved = true;
                ++neverSaved_;
            }
        }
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
    if (wake) wakeWriter();
}

// What the file holds now; the writer keeps it up to date from here on.
void SqlitePrefsStore::holdLoaded() {
    for (const auto& [key, entry] : entries_) {
        Held& held = held_[key];
        held.kind = entry.kind;
        held.number = entry.number;
        held.text = entry.text;
    }
}

// The writer's batch into the file, on the writer's side: a failure keeps the batch for the next
// try and is reported once.
void SqlitePrefsStore::writeTaken(std::chrono::steady_clock::time_point& lastCommit) {
    if (writing_.empty()) return;
    try {
        if (left_) throw SQLite::Exception(leftReason_, SQLITE_CANTOPEN);
        // A file that could not be written when it was opened is opened for writing again.
        if (!connected_.load()) {
            if (remake_)
                remakeFile();
            else
                connect(nullptr);
        }
        // Never one store's log into another file: the file is looked at before each commit.
        if (const auto verdict = watch_->check(); verdict != StoreFileWatch::Verdict::Same)
            fileLost(static_cast<int>(verdict));
        if (trace_) {
            trace_->begin(writing_.through);
            for (size_t i = 0; i < writing_.size; ++i) {
                const Change& change = writing_.changes[i];
                if (change.kind == Kind::Int)
                    trace_->addInt(change.key, change.number);
                else
                    trace_->addString(change.key, change.text);
            }
            trace_->endBegin();
        }
        // Never while a checkpoint runs, which must know every frame it may copy.
        watch_->alone([&] { write(writing_); });
        checkpointer_->catchUp();
        // And after it: a commit that went into a file deleted meanwhile is made again.
        if (const auto verdict = watch_->check(); verdict != StoreFileWatch::Verdict::Same)
            fileLost(static_cast<int>(verdict));
        hold(writing_);
        const int changes = static_cast<int>(writing_.size);
        if (trace_) trace_->saved(writing_.through);
        lastCommit = std::chrono::steady_clock::now();
        writing_.size = 0;
        failedKeys_.store(0);
        written(writing_.through, changes);
        ++commitCount_;
        if (failing_) {
            log::infof("prefs: saving to {} works again", quotedPath(path_));
            std::fprintf(stderr, "kestrova: prefs: saving to %s works again\n", quotedPath(path_).c_str());
            std::lock_guard relock(mutex_);
            failure_.clear();
        }
        failing_ = false;
        if (observer_) observer_(writing_.through);
    } catch (const std::exception& e) {
        failedKeys_.store(left_ ? unsavedAfterLeaving() : static_cast<int>(writing_.size));
        // A log left long by earlier commits may be what fills the disk: folded back and cut,
        // it gives its room to the next try. Harmless when the fault is another.
        if (connected_.load() && db_ && watch_)
            watch_->ours(
                [&] {
                    return sqlite3_wal_checkpoint_v2(db_->getHandle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                                     nullptr, nullptr);
                },
                SQLITE_BUSY);
        {
            std::lock_guard relock(mutex_);
            failure_ = e.what();
        }
        // Kept for the next try; a lasting fault is reported once.
        if (!failing_) {
            failureSpells_.fetch_add(1);
            const std::string line = "prefs: could not save to " + quotedPath(path_) + ": " +
                                     oneLine(e.what(), 500) + "; will retry";
            log::error(line);
            std::fprintf(stderr, "kestrova: %s\n", line.c_str());
        }
        failing_ = true;
    }
}

void SqlitePrefsStore::hold(const Batch& batch) {
    for (size_t i = 0; i < batch.size; ++i) {
        const Change& change = batch.changes[i];
        auto it = held_.find(change.key);
        if (it == held_.end()) it = held_.emplace(change.key, Held{}).first;
        it->second.kind = change.kind;
        it->second.number = change.number;
        it->second.text.assign(change.text);
        it->second.changed = true;
    }
}

int SqlitePrefsStore::unsavedAfterLeaving() const {
    int count = 0;
    for (const auto& [key, held] : held_)
        if (held.changed) ++count;
    for (size_t i = 0; i < writing_.size; ++i) {
        const auto it = held_.find(writing_.changes[i].key);
        if (it == held_.end() || !it->second.changed) ++count;
    }
    return count;
}

void SqlitePrefsStore::disconnect() {
    connected_.store(false);
    checkpointer_.reset();
    begin_.reset();
    upsert_.reset();
    commit_.reset();
    // The file at the path is not this connection's any more: closing writes nothing into it.
    if (db_) sqlite3_db_config(db_->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db_.reset();
    watch_.reset();
}

void SqlitePrefsStore::fileLost(int verdict) {
    const bool gone = verdict == static_cast<int>(StoreFileWatch::Verdict::Gone);
    // The log and shared memory at the path are this store's (if still there): removed once it is
    // closed, so that no start ever replays them into the file now there or made there.
    std::vector<std::filesystem::path> own;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path companion = path_.string() + suffix;
        if (watch_ && watch_->isOwnCompanion(companion)) own.push_back(companion);
    }
    disconnect();
    std::error_code ec;
    for (const std::filesystem::path& companion : own) std::filesystem::remove(companion, ec);
    if (gone) {
        const std::string line = "prefs: " + quotedPath(path_) +
                                 " was deleted while the game ran; it is made again with the game's values";
        log::error(line);
        std::fprintf(stderr, "kestrova: %s\n", line.c_str());
        remake_ = true;
        remakeFile();
        return;
    }
    left_ = true;
    leftReason_ = quotedPath(path_) +
                  " was replaced by another file while the game ran, which is left as it was put there";
    const std::string line = "prefs: " + leftReason_ + "; this session's changes are not saved";
    log::error(line);
    std::fprintf(stderr, "kestrova: %s\n", line.c_str());
    if (trace_) trace_->event("left", writing_.through);
    throw SQLite::Exception(leftReason_, SQLITE_CANTOPEN);
}

void SqlitePrefsStore::remakeFile() {
    auto db = std::make_unique<SQLite::Database>(path_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                 kCommitBusyTimeoutMs);
    connect(std::move(db));
    // The old file's lock went with it: a second instance must find this one taken too.
    instanceLock_ = InstanceLock::acquire(path_, std::chrono::milliseconds(0));
    // Every value the game holds, with what this commit brings, in one transaction.
    Batch full;
    for (const auto& [key, held] : held_) {
        Change& change = full.slotFor(key);
        change.kind = held.kind;
        change.number = held.number;
        change.text = held.text;
    }
    full.mergeFrom(writing_);
    if (trace_) {
        trace_->begin(writing_.through);
        for (size_t i = 0; i < full.size; ++i) {
            const Change& change = full.changes[i];
            if (change.kind == Kind::Int)
                trace_->addInt(change.key, change.number);
            else
                trace_->addString(change.key, change.text);
        }
        trace_->endBegin();
    }
    watch_->alone([&] { write(full); });
    hold(writing_);
    remake_ = false;
    if (trace_) trace_->event("remade", writing_.through);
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
