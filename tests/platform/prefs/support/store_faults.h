// Faults of the place a store lives in, made on purpose for tests: a disk with no room left, a
// directory that cannot be written, and another process that holds the file's lock.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/support/prefs_test_support.h"

namespace prefs_test {

// While it lives, every SQLite connection of the process goes through a file system that behaves
// like a full disk whenever full() is set: files may be opened, read, shrunk and rewritten in place,
// but nothing may grow (writes past the end fail with SQLITE_FULL, shared memory cannot be sized).
class FullDisk {
  public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    void setFull(bool full);
    // From now on the files may grow by `bytes` in all (a disk with that much free), taking back what
    // shrinking or deleting them frees; below 0 for no bound.
    void setRoom(long long bytes);
    long long roomLeft() const;
};

// Sets or clears the immutable attribute of a file or directory, which root cannot write past either;
// false where the file system has no such attribute (or the process may not set it).
bool setImmutable(const std::filesystem::path& path, bool on);

// A directory in which no entry may be made, renamed or removed, even by root (who ignores the
// permission bits, but not the immutable attribute); the files already in it stay writable.
class ReadOnlyDirectory {
  public:
    explicit ReadOnlyDirectory(const std::filesystem::path& dir);
    ~ReadOnlyDirectory() { lift(); }
    ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
    ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;
    // False when this file system offers no way to refuse new entries (the test then skips).
    bool holds() const { return holds_; }
    void lift();

  private:
    std::filesystem::path dir_;
    bool immutable_ = false;
    bool holds_ = false;
};

// Another process that opens `file` with SQLite, runs `statements` and then keeps its connection,
// locks and all, until it is killed.
class LockHolder {
  public:
    LockHolder(const std::filesystem::path& file, std::vector<std::string> statements);
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    // True once the statements ran; false if the process failed on the way.
    bool ready() const { return ready_; }
    // Kills the process: its locks go with it (an open transaction leaves its journal behind).
    void release();

  private:
    Child child_;
    bool ready_ = false;
};

}  // namespace prefs_test
