// The instance lock is a flock on the store file itself, which on Linux is independent of the
// POSIX byte-range locks SQLite takes on it, and leaves no extra file behind.
#include "platform/prefs/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace kv {
namespace {
constexpr auto kPollStep = std::chrono::milliseconds(20);
}

InstanceLock InstanceLock::acquire(const std::filesystem::path& file, std::chrono::milliseconds wait) {
    InstanceLock lock;
    lock.fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A file that can only be read still takes the lock: its store may become writable later.
    if (lock.fd_ < 0) lock.fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (lock.fd_ < 0) return lock;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(lock.fd_, LOCK_EX | LOCK_NB) == 0) {
            lock.state_ = State::Held;
            return lock;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            lock.release();
            return lock;
        }
        // The other instance may only be on its way out: its last commit takes milliseconds.
        if (std::chrono::steady_clock::now() >= deadline) {
            lock.state_ = State::Busy;
            ::close(lock.fd_);
            lock.fd_ = -1;
            return lock;
        }
        std::this_thread::sleep_for(kPollStep);
    }
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), state_(std::exchange(other.state_, State::Unavailable)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::Unavailable);
    }
    return *this;
}

void InstanceLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (state_ == State::Held) state_ = State::Unavailable;
}

}  // namespace kv
