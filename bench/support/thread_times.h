// CPU time of the process's threads by name, from /proc (Linux only; zero elsewhere). A software
// GL driver draws on threads of its own, so a frame's cost is the main thread's time and theirs:
// the wall time alone cannot tell a frame that waits on them from one that waits on a busy machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace bench {

// Nanoseconds on a CPU, summed over the threads whose name starts with `prefix` ("" for all).
inline uint64_t threadCpuNs(const std::string& prefix) {
    uint64_t total = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind(prefix, 0) != 0) continue;
        std::ifstream sched(task.path() / "schedstat");
        uint64_t ns = 0;
        if (sched >> ns) total += ns;
    }
    return total;
}

}  // namespace bench
