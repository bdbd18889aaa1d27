// The store's one implementation: a map in memory, mirrored to an SQLite file or, as a fallback, to nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
    // Commits what is still pending.
    ~SqlitePrefsStore() override;

    int getInt(std::string_view key, int defaultValue) const override;
    void setInt(std::string_view key, int value) override;
    std::string getString(std::string_view key, std::string_view defaultValue) const override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;

    void commit() override;
    bool hasPendingWrites() const override { return !pending_.empty(); }
    bool persistent() const override { return db_ != nullptr; }
    const std::filesystem::path& path() const override { return path_; }
    int commitCount() const override { return commitCount_; }
    // Checkpoints the background thread has finished (for tests and benchmarks).
    int checkpointCount() const;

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

    const Entry* find(std::string_view key) const;
    // The key's entry, queued for the next commit, when setting it to this value changes it; else nullptr.
    Map::value_type* changing(std::string_view key, Kind kind, int number, std::string_view text);
    void loadFrom(SQLite::Database& db);
    void writePending();

    std::filesystem::path path_;
    // Declared before the statements so that they are finalised first.
    std::unique_ptr<SQLite::Database> db_;
    std::unique_ptr<SQLite::Statement> begin_, upsert_, commit_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    // Map nodes never move, so pending entries are held by pointer until they are written.
    Map entries_;
    std::vector<Map::value_type*> pending_;
    int commitCount_ = 0;
    bool failing_ = false;
};

}  // namespace kv
