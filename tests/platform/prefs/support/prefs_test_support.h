// Scratch directories, child processes and raw SQLite look-ups for the preference store tests.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

namespace kv {
class PrefsStore;
}

namespace prefs_test {

// An empty directory of its own for the running test, under the build directory.
std::filesystem::path freshDir();

// Runs body in a forked child process and returns its exit code (or 128 + signal). The child
// starts with no store open and leaves with _exit, so nothing of the parent's is flushed twice.
int runInChild(const std::function<int()>& body);

// A child that reports progress through a pipe while the parent decides when to kill it.
struct Child {
    pid_t pid = -1;
    int readFd = -1;
};
Child startChild(const std::function<int(int writeFd)>& body);
// Reads one int the child wrote; false at the end of the pipe.
bool readInt(int fd, int& value);
// SIGKILLs the child, reaps it and returns the last int it managed to report (or `last` if none came).
int killAndDrain(Child& child, int last);
// A session that opens the store at file, makes its change, commits it into the log and is then
// killed where it stands, before any checkpoint folds the log into the file. True when the log
// is left beside the file.
bool killAfterCommitting(const std::filesystem::path& file,
                         const std::function<void(kv::PrefsStore&)>& change);

// `PRAGMA integrity_check` of a file, from a connection of its own ("ok" when sound).
std::string integrityCheck(const std::filesystem::path& file);
// The stored int of "coin", read from a connection of its own; -1 when it has no row.
int storedCoin(const std::filesystem::path& file);
// The SQLite type name ("integer", "text") of a key's stored value, "" when it has no row.
std::string storedType(const std::filesystem::path& file, const std::string& key);
// How often `fragment` stands in `text` (lines of stderr that say a thing once, for instance).
int occurrences(const std::string& text, const std::string& fragment);
// Whole file contents.
std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// Files in dir whose names start with prefix (first...: leaving out SQLite's -wal and -shm companions).
int countWithPrefix(const std::filesystem::path& dir, const std::string& prefix);
// (companionsToo: a log kept under a name of its own, which ends in -wal too.)
std::filesystem::path firstWithPrefix(const std::filesystem::path& dir, const std::string& prefix,
                                      bool companionsToo = false);

}  // namespace prefs_test
