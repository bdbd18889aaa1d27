// Whole files read from outside (levels, records, timelines): a regular file only, never more than a
// bound, and opened so that a FIFO or a device can neither hang nor feed the reader for ever.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace kv {

enum class FileFault {
    None,
    Missing,     // nothing at the path (or a link to nothing)
    NotRegular,  // a folder, FIFO, socket, device or link loop: `reason` says which
    TooLarge,    // more than the bound
    Unreadable,  // the system refused it (permissions, I/O): `reason` gives its words
};

struct FileRead {
    std::string text;  // the whole file when `fault` is None
    FileFault fault = FileFault::None;
    std::string
        reason;  // a short lower-case phrase, "" when read: "no such file", "a folder, not a regular file"
    explicit operator bool() const { return fault == FileFault::None; }
};

// Reads at most `maxBytes` of a regular file (links followed). A file growing while it is read is
// still held to the bound; files the kernel reports with no size (/proc) are read to their end.
FileRead readBoundedFile(const std::filesystem::path& file, size_t maxBytes);

// "1 MB", "64 KB", "300 bytes": a bound as the refusals name it.
std::string byteCountText(size_t bytes);

}  // namespace kv
