// Waits for a file that another thread or process is writing to reach a size, woken by the writes
// themselves (inotify) rather than by polling, and never longer than a bound.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace test_support {

// True once `file` holds at least `bytes`; false when `bound` passes first. The bound only keeps a
// broken writer from hanging the test: a test states what it needs, not how fast it comes.
bool waitForFileSize(const std::filesystem::path& file, std::uintmax_t bytes,
                     std::chrono::milliseconds bound);

}  // namespace test_support
