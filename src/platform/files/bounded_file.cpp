// The kind of a refused file is asked before it is opened, so a device is never opened at all; the
// descriptor is checked again, so a file swapped in between is caught too.
#include "platform/files/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kv {
namespace {

constexpr size_t kReadStep = 64 * 1024;

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a regular file";
    if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
    return "not a regular file";
}

FileRead refusal(FileFault fault, std::string reason) {
    FileRead read;
    read.fault = fault;
    read.reason = std::move(reason);
    return read;
}

FileRead systemRefusal(int error) {
    if (error == ENOENT || error == ENOTDIR) return refusal(FileFault::Missing, "no such file");
    if (error == ELOOP) return refusal(FileFault::NotRegular, "a loop of symbolic links");
    if (error == EISDIR) return refusal(FileFault::NotRegular, "a folder, not a regular file");
    return refusal(FileFault::Unreadable, std::string("cannot be read: ") + std::strerror(error));
}

FileRead tooLarge(size_t maxBytes) {
    return refusal(FileFault::TooLarge, "larger than " + byteCountText(maxBytes));
}

}  // namespace

std::string byteCountText(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

FileRead readBoundedFile(const std::filesystem::path& file, size_t maxBytes) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return systemRefusal(errno);
    if (!S_ISREG(info.st_mode)) return refusal(FileFault::NotRegular, kindOf(info.st_mode));
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) return tooLarge(maxBytes);
    // Without waiting, and never as a controlling terminal: the file may have been swapped for
    // something else since the stat.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return systemRefusal(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &info) != 0) return systemRefusal(errno);
    if (!S_ISREG(info.st_mode)) return refusal(FileFault::NotRegular, kindOf(info.st_mode));
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) return tooLarge(maxBytes);

    FileRead read;
    read.text.resize(static_cast<size_t>(info.st_size));
    size_t have = 0;
    for (;;) {
        if (have == read.text.size()) {
            // One byte past the bound tells a file that grew past it from one that ends there.
            if (read.text.size() > maxBytes) return tooLarge(maxBytes);
            read.text.resize(std::min(read.text.size() + kReadStep, maxBytes + 1));
        }
        const ssize_t n = ::read(fd, read.text.data() + have, read.text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return systemRefusal(errno);
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    read.text.resize(have);
    return read;
}

}  // namespace kv
