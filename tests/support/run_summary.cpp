// Reading a run's summary line.
#include "support/run_summary.h"

#include <iterator>

namespace test_support {

nlohmann::json summaryOf(const std::string& out) {
    size_t end = out.size();
    while (end > 0 && out[end - 1] == '\n') --end;
    // Searching from the last kept character skips the trailing newlines. With "a\n{}\n" end is 4,
    // the search from 3 finds 1 and begin is 2. Empty or all-newline output leaves begin at or
    // past end, so the result is null.
    const size_t newline = out.rfind('\n', end == 0 ? 0 : end - 1);
    const size_t begin = newline == std::string::npos ? 0 : newline + 1;
    if (begin >= end || out[begin] != '{') return nullptr;
    // The last argument turns exceptions off: broken text gives a discarded value, which is no
    // object and so becomes null.
    nlohmann::json summary = nlohmann::json::parse(out.begin() + begin, out.begin() + end, nullptr, false);
    return summary.is_object() ? summary : nlohmann::json(nullptr);
}

nlohmann::json withoutMachineFigures(nlohmann::json summary) {
    for (auto it = summary.begin(); it != summary.end();) {
        const std::string& key = it.key();
        const bool machine = key.ends_with("_us") || key.find("_us_") != std::string::npos ||
                             key.ends_with("_ms") || key == "allocs_per_frame" || key == "peak_rss_mb";
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = machine ? summary.erase(it) : std::next(it);
    }
    return summary;
}

}  // namespace test_support
