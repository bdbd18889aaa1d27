// Where the store lives, and what happens when its file or its directory cannot be used.
#include "platform/prefs/prefs_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include "platform/core/engine.h"
#include "platform/core/text_excerpt.h"
#include "platform/log/log.h"
#include "platform/prefs/instance_lock.h"
#include "platform/prefs/sqlite_prefs_store.h"
#include "platform/prefs/store_log_claim.h"

namespace kv {
namespace fs = std::filesystem;
namespace {

// The reasons SQLite and the file system give may quote the path again: the whole line is made one
// line of bounded length, whatever it holds.
void report(const std::string& text) {
    const std::string line = oneLine(text, 2000);
    log::error(line);
    std::fprintf(stderr, "kestrova: %s\n", line.c_str());
}

std::string quoted(const fs::path& p) {
    return quotedPath(p);
}

std::unique_ptr<PrefsStore> memoryAfter(const fs::path& file, const std::string& why) {
    report("prefs: " + why + "; preferences are kept in memory for this session");
    return std::make_unique<SqlitePrefsStore>(file, true, why);
}

// "<file>.<why>-<UTC time>", with a counter if that name is taken already (the file's or its log's).
fs::path asideName(const fs::path& file, const char* why = "corrupt") {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = file.string() + "." + why + "-" + stamp;
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)) ||
                    fs::exists(fs::symlink_status(candidate.string() + "-wal", ec));
         ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

// A log claimed for another file (the store the player replaced while the game last ran, killed
// before it noticed) is kept under a name of its own, never replayed into the file now there.
// Its shared memory is only an index of it and goes; so does the claim.
bool setStrayLogAside(const fs::path& file, const fs::path& aside, std::string& failure) {
    std::error_code ec;
    fs::rename(file.string() + "-wal", aside.string() + "-wal", ec);
    if (ec) {
        failure = ec.message();
        return false;
    }
    fs::remove(file.string() + "-shm", ec);
    fs::remove(StoreLogClaim::recordPath(file), ec);
    return true;
}

// The write-ahead log goes first and along with the file: a stale log left beside a fresh
// database would be replayed into it.
bool moveAside(const fs::path& file, const fs::path& aside, std::string& failure) {
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path companion = file.string() + suffix;
        if (!fs::exists(fs::symlink_status(companion, ec))) continue;
        fs::rename(companion, aside.string() + suffix, ec);
        if (ec) {
            failure = ec.message();
            return false;
        }
    }
    fs::rename(file, aside, ec);
    if (ec) failure = ec.message();
    return !ec;
}

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

}  // namespace

fs::path PrefsStore::defaultPath() {
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "kestrova" / "prefs.sqlite3";
    const std::string home = homeDirectory();
    if (home.empty()) return {};
    return fs::path(home) / ".local" / "share" / "kestrova" / "prefs.sqlite3";
}

std::unique_ptr<PrefsStore> PrefsStore::inMemory() {
    return std::make_unique<SqlitePrefsStore>(fs::path(":memory:"));
}

PrefsStore& PrefsStore::of(Engine& engine) {
    return engine.services().getOrStandIn<PrefsStore>([] { return inMemory(); });
}

std::string PrefsStore::checkNamedFile(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) return {};
    if (fs::is_directory(status)) return quoted(file) + " is a directory, not a preference file";
    if (!fs::is_regular_file(status)) return quoted(file) + " is not a regular file";
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return quoted(file) + " cannot be read: " + std::strerror(errno);
    char header[16] = {};
    const ssize_t got = ::read(fd, header, sizeof header);
    const int readError = errno;
    ::close(fd);
    if (got < 0) return quoted(file) + " cannot be read: " + std::strerror(readError);
    // An empty file becomes a fresh store; anything else must at least look like SQLite. A file
    // the player named is never renamed unless it is a damaged store.
    if (got > 0 && (got < 16 || std::memcmp(header, "SQLite format 3", 16) != 0))
        return quoted(file) + " is not a preference database";
    return {};
}

std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& file, std::chrono::milliseconds instanceWait) {
    if (file.empty()) return memoryAfter(file, "no home directory to keep the preference file in");
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return memoryAfter(file, quoted(file) + " is not a regular file");
    const fs::path directory = file.has_parent_path() ? file.parent_path() : fs::path(".");
    fs::create_directories(directory, ec);
    if (ec)
        return memoryAfter(file, "cannot create the directory " + quoted(directory) + ": " + ec.message());

    std::string failure;
    for (int attempt = 0; attempt < 2; ++attempt) {
        InstanceLock lock = InstanceLock::acquire(file, instanceWait);
        if (lock.state() == InstanceLock::State::Busy) {
            // Two sessions writing one store would each overwrite the other's wallet: the second
            // only reads, and writes nothing at all.
            const std::string why = "another instance of the game has it open";
            try {
                auto store = SqlitePrefsStore::readOnly(file, why);
                report("prefs: " + quoted(file) +
                       " is in use by another instance of the game; its values are " +
                       "read, and changes made in this session will not be saved");
                return store;
            } catch (const std::exception& e) {
                return memoryAfter(file, quoted(file) +
                                             " is in use by another instance of the game and cannot be " +
                                             "read (" + e.what() + ")");
            }
        }
        if (lock.state() == InstanceLock::State::Held) {
            if (const std::optional<std::string> why = StoreLogClaim::strayLog(file)) {
                const fs::path aside = asideName(file, "replaced");
                std::string moveFailure;
                if (!setStrayLogAside(file, aside, moveFailure))
                    return memoryAfter(file, "the write-ahead log beside " + quoted(file) +
                                                 " was written for another file (" + *why +
                                                 ") and cannot be set aside (" + moveFailure + ")");
                report("prefs: the write-ahead log beside " + quoted(file) +
                       " was written for another file (" + *why + "); it is kept as " +
                       quoted(fs::path(aside.filename().string() + "-wal")) +
                       " and not replayed into this one, so what only that log held is not in the store");
            }
        }
        try {
            bool readOnly = false;
            std::unique_ptr<SqlitePrefsStore> store = SqlitePrefsStore::openFile(file, readOnly);
            store->keepLock(std::move(lock));
            // The player's values are there to play with; the session's changes wait in memory.
            if (readOnly)
                report("prefs: " + quoted(file) + " can only be read now (" + store->writeFailure() +
                       "); changes are kept in memory for this session and saving them is retried");
            return store;
        } catch (const SQLite::Exception& e) {
            failure = e.what();
            // Only a file found damaged goes aside; one that cannot be read now is left alone.
            if (!SqlitePrefsStore::damaged(e.getErrorCode()))
                return memoryAfter(file,
                                   quoted(file) +
                                       (fs::exists(fs::symlink_status(file, ec)) ? " cannot be read now ("
                                                                                 : " cannot be made (") +
                                       failure + ")");
            if (attempt == 1 || !fs::exists(fs::symlink_status(file, ec)))
                return memoryAfter(file, quoted(file) + " cannot be opened (" + failure + ")");
        }
        // No connection to the damaged file is open any more, so letting go of its lock drops no
        // lock of SQLite's; the fresh file is locked on the next attempt.
        lock.release();
        const fs::path aside = asideName(file);
        std::string moveFailure;
        if (!moveAside(file, aside, moveFailure))
            return memoryAfter(file, quoted(file) + " cannot be opened (" + failure + ") nor moved aside (" +
                                         moveFailure + ")");
        report("prefs: " + quoted(file) + " is not a usable preference database (" + failure +
               "); moved aside as " + quoted(aside.filename()) + ", starting fresh");
    }
    return memoryAfter(file, quoted(file) + " cannot be opened (" + failure + ")");
}

}  // namespace kv
