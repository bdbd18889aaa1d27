// Keeps a second instance of the game from writing the store that the first one has open: an
// advisory lock on the store file, held for the store's life.
#pragma once

#include <chrono>
#include <filesystem>

namespace kv {

class InstanceLock {
  public:
    enum class State {
        Held,         // this process may write the store
        Busy,         // another process held it for the whole wait
        Unavailable,  // no file to lock (it cannot be made here) or no locks on this file system
    };
    // Waits at most `wait` for another holder to let go. Makes the file (empty, which SQLite takes
    // for a new database) when it is missing and the directory lets it.
    static InstanceLock acquire(const std::filesystem::path& file, std::chrono::milliseconds wait);

    InstanceLock() = default;
    ~InstanceLock() { release(); }
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    // Closing the descriptor also drops every POSIX lock this process holds on the file, SQLite's
    // included: release only once no connection to the file is open any more.
    void release();

  private:
    int fd_ = -1;
    State state_ = State::Unavailable;
};

}  // namespace kv
