// The wait on a growing file: inotify on its folder, so a file that does not exist yet counts too.
#include "support/wait_for_file.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

namespace test_support {
namespace {

bool bigEnough(const std::filesystem::path& file, std::uintmax_t bytes) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    return !ec && size >= bytes;
}

// Closes the inotify descriptor however the wait ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool waitForFileSize(const std::filesystem::path& file, std::uintmax_t bytes,
                     std::chrono::milliseconds bound) {
    using clock = std::chrono::steady_clock;
    const clock::time_point giveUp = clock::now() + bound;
    const Descriptor watch{::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)};
    if (watch.fd < 0) return bigEnough(file, bytes);
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    // Watched before the first look, so that no write between the look and the wait goes unseen.
    if (::inotify_add_watch(watch.fd, folder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO) <
        0)
        return bigEnough(file, bytes);
    std::array<char, 4096> events{};
    for (;;) {
        if (bigEnough(file, bytes)) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{watch.fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 60'000))) < 0 &&
            errno != EINTR)
            return bigEnough(file, bytes);
        // Which file changed does not matter: the size is looked at again either way.
        while (::read(watch.fd, events.data(), events.size()) > 0) {
        }
    }
}

}  // namespace test_support
