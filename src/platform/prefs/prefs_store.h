// The preference store: string keys holding one int or one string each, kept in an SQLite file.
// Reads come from memory; writes are kept in memory and committed in one transaction per hand-over,
// on a writer thread of the store's own (handOver) or while the caller waits (commit).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kv {

class Engine;

// A path in the store's messages: in single quotes, control characters escaped, a long one cut, so
// a name from outside can neither forge a line nor flood the output.
std::string quotedPath(const std::filesystem::path& file);

class PrefsStore {
  public:
    // Opens (or creates) the store file. Never fails: a file that is not a database, fails its
    // integrity check or holds a prefs table of another shape is moved aside as
    // "<file>.corrupt-<timestamp>" and a fresh one is made. A sound file that cannot be written now
    // (read-only directory, full disk, locked) is read and kept in memory, and saving is retried;
    // a place where no file can be made gives an in-memory store. While another instance of the game
    // has the file open (waited for at most `instanceWait`), the file is only read and this session
    // writes nothing. Each case is reported once, on the log and stderr; a healthy file is never renamed.
    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& file,
                                            std::chrono::milliseconds instanceWait = std::chrono::seconds(2));
    static std::unique_ptr<PrefsStore> inMemory();
    // $XDG_DATA_HOME/kestrova/prefs.sqlite3 when XDG_DATA_HOME is absolute, else ~/.local/share/kestrova/...
    static std::filesystem::path defaultPath();
    // The store registered with the engine's services; if none is, the engine's own in-memory one,
    // so values written under one engine are never read under another.
    static PrefsStore& of(Engine& engine);
    // Why a file the player named cannot serve as the store ("" when it can): it exists and is a
    // directory or another non-regular file, cannot be read, or holds something that is not SQLite.
    // A missing file, or one whose directory cannot be made, is fine here: open() deals with those.
    static std::string checkNamedFile(const std::filesystem::path& file);

    virtual ~PrefsStore() = default;

    // A key holds one type; reading it as the other type returns the default.
    virtual int getInt(std::string_view key, int defaultValue) const = 0;
    // Setting a key with the other type replaces its value and its type.
    virtual void setInt(std::string_view key, int value) = 0;
    virtual std::string getString(std::string_view key, std::string_view defaultValue) const = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;

    // Hands every change since the last hand-over to the writer, which commits it in one
    // transaction after what was handed over before; returns at once. Does nothing without changes.
    // When the writer falls behind it may commit several hand-overs as one transaction.
    virtual void handOver() = 0;
    // Hands over and waits until the writer has tried to commit everything handed over so far
    // (the file holds it all unless that failed). A failed write is reported once, kept and
    // retried by the writer: on its next hand-over, its next commit() or after a short pause.
    virtual void commit() = 0;
    // True while something set is not yet in the file (not handed over, or not committed yet).
    virtual bool hasPendingWrites() const = 0;
    // Hand-overs that carried changes so far, and how many of the first of them are in the file
    // (for tests and benchmarks: a frame's writes are safe once durableCount() reaches its hand-over).
    virtual uint64_t handOverCount() const = 0;
    virtual uint64_t durableCount() const = 0;
    // True while a committed transaction is on its way to storage that takes it only later (the
    // browser's); always false where a commit is on storage once made.
    virtual bool storageWriteUnderway() const { return false; }
    // False for the in-memory fallback.
    virtual bool persistent() const = 0;
    virtual const std::filesystem::path& path() const = 0;
    // Number of transactions that wrote something so far (for tests and benchmarks).
    virtual int commitCount() const = 0;
    // Keys whose latest value set this session is not in the file (exact after commit(); always 0
    // for the store made by inMemory()).
    virtual int unsavedChanges() const = 0;
    // "" when nothing is unsaved; else one line naming how many changes were not saved, to which
    // file and why. The store's destructor reports unsaved changes itself only when more are
    // unsaved by then than this last counted.
    virtual std::string unsavedReport() = 0;
    // How many times saving has started to fail this session (a file that cannot be written from
    // the start counts as one): tries that keep failing count once, until one works. For telling
    // the player once per spell; safe to ask every frame.
    virtual int saveFailureSpells() const = 0;
    // Why saving fails now; "" while it works.
    virtual std::string saveFailure() const = 0;
};

}  // namespace kv
