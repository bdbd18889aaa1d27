// Scratch directories, child processes and raw SQLite look-ups for the preference store tests.
#include "platform/prefs/support/prefs_test_support.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include "platform/prefs/prefs_store.h"

namespace fs = std::filesystem;

namespace prefs_test {

// Needs a running test, since current_test_info() is null outside one. Whatever an earlier run
// left under the same name is removed first.
fs::path freshDir() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized tests have slashes in their names, which would nest directories:
    // "All/Suite.Case/0" becomes "All_Suite.Case_0".
    for (char& c : name)
        if (c == '/') c = '_';
    const fs::path dir = fs::path(KESTROVA_TEST_TMP) / "prefs" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

namespace {

int waitFor(pid_t pid) {
    int status = 0;
    // A signal may interrupt the wait, which is no reason to leave the child unreaped; other
    // errors end it with -1.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child killed by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

[[noreturn]] void childBody(const std::function<int()>& body) {
    // Stays 99 when body throws a std::exception, so the parent sees a failure code and not a
    // crash.
    int code = 99;
    try {
        code = body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "child: %s\n", e.what());
    }
    // _exit does not flush stdio, so output the child buffered has to be written out here.
    std::fflush(nullptr);
    _exit(code);
}

}  // namespace

int runInChild(const std::function<int()>& body) {
    // Output still buffered at the fork would be copied into the child and printed by both
    // processes.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) childBody(body);
    return waitFor(pid);
}

Child startChild(const std::function<int(int writeFd)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(fds[0]);
        childBody([&] { return body(fds[1]); });
    }
    // The parent's copy of the write end must go: a pipe reports its end only once no writer is
    // left, and readInt would otherwise block after the child's death.
    close(fds[1]);
    return {pid, fds[0]};
}

bool readInt(int fd, int& value) {
    char* out = reinterpret_cast<char*>(&value);
    size_t got = 0;
    // A read may bring fewer bytes than asked, so the int is put together piece by piece. If the
    // pipe ends midway the result is false and value may be partly overwritten.
    while (got < sizeof value) {
        const ssize_t n = read(fd, out + got, sizeof value - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

int killAndDrain(Child& child, int last) {
    kill(child.pid, SIGKILL);
    // Once the child is reaped nothing more can be written, but what it wrote stays in the pipe.
    // Reports 1, 2, 3 not yet read give 3.
    waitFor(child.pid);
    int value = 0;
    while (readInt(child.readFd, value)) last = value;
    close(child.readFd);
    // Back to pid -1, by which LockHolder::release knows there is nothing left to kill.
    child = {};
    return last;
}

std::string integrityCheck(const fs::path& file) {
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    // A damaged file can give several rows, which are joined with "; ".
    SQLite::Statement check(db, "PRAGMA integrity_check");
    std::string verdict;
    while (check.executeStep()) verdict += (verdict.empty() ? "" : "; ") + check.getColumn(0).getString();
    return verdict;
}

std::string storedType(const fs::path& file, const std::string& key) {
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT typeof(value) FROM prefs WHERE key = ?");
    query.bind(1, key);
    return query.executeStep() ? query.getColumn(0).getString() : "";
}

int storedCoin(const fs::path& file) {
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT value FROM prefs WHERE key = 'coin'");
    return query.executeStep() ? query.getColumn(0).getInt() : -1;
}

int occurrences(const std::string& text, const std::string& fragment) {
    int n = 0;
    // Moving on by one character counts overlapping matches too: "aa" stands twice in "aaa".
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

int countWithPrefix(const fs::path& dir, const std::string& prefix) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
}

// Directory order is unspecified, so with several matches any of them may come back; an empty path
// means none.
fs::path firstWithPrefix(const fs::path& dir, const std::string& prefix, bool companionsToo) {
    const auto companion = [](const std::string& name) {
        return name.size() > 4 && (name.ends_with("-wal") || name.ends_with("-shm"));
    };
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && (companionsToo || !companion(name))) return entry.path();
    }
    return {};
}

bool killAfterCommitting(const std::filesystem::path& file,
                         const std::function<void(kv::PrefsStore&)>& change) {
    Child child = startChild([&](int fd) {
        auto store = kv::PrefsStore::open(file);
        change(*store);
        store->commit();
        // Sent only after commit() has returned, so the parent's kill cannot come before the
        // change is committed.
        const int done = 1;
        if (write(fd, &done, sizeof done) != sizeof done) return 1;
        // Keeps the store open until the kill, as an orderly close of the last connection would
        // fold the log into the file and delete it.
        pause();
        return 0;
    });
    int ack = 0;
    const bool committed = readInt(child.readFd, ack);
    killAndDrain(child, 0);
    return committed && std::filesystem::exists(file.string() + "-wal");
}

}  // namespace prefs_test
