// The process's start as the kernel records it: /proc/self/stat against the boot clock, in the
// kernel's ticks (10 ms).
#include "platform/core/process_clock.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kv {

double msSinceProcessStart() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return 0.0;
    char line[1024];
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    // The name in parentheses may hold spaces; the fields after it are plain numbers.
    const char* at = std::strrchr(line, ')');
    if (!at) return 0.0;
    unsigned long long start = 0;
    // Field 22 (starttime) is the 20th after the closing parenthesis.
    if (std::sscanf(at + 1,
                    " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &start) != 1)
        return 0.0;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double nowMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    return std::max(0.0, nowMs - static_cast<double>(start) * 1e3 / ticks);
}

}  // namespace kv
