// Engine log on spdlog: a console logger plus an optional in-memory capture.
#include "platform/log/log.h"

#include <atomic>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace kv::log {
namespace {

// Passes each line to a stderr logger and, independently of that, to the Capture registered in
// activeCapture. info and error both go through write, which reads the two atomics on each call; a
// Capture guards its own lines with its mutex.
std::atomic<bool> consoleEnabled{true};
std::atomic<Capture*> activeCapture{nullptr};

spdlog::logger& consoleLogger() {
    // Built on the first console line, and only once even when several threads log at the same
    // time.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made = spdlog::stderr_color_mt("kestrova");
        made->set_pattern("[%l] %v");
        made->set_level(spdlog::level::info);
        return made;
    }();
    return *logger;
}

}  // namespace

void write(Level level, std::string_view text) {
    if (consoleEnabled.load()) {
        // The text goes in as an argument, not as the format, so braces in it print unchanged.
        if (level == Level::Error)
            consoleLogger().error("{}", text);
        else
            consoleLogger().info("{}", text);
    }
    if (Capture* capture = activeCapture.load()) {
        std::lock_guard lock(capture->mutex_);
        capture->lines_.push_back({level, std::string(text)});
    }
}

void info(std::string_view text) {
    write(Level::Info, text);
}
void error(std::string_view text) {
    write(Level::Error, text);
}
void setConsoleEnabled(bool enabled) {
    consoleEnabled = enabled;
}

Capture::Capture() {
    activeCapture = this;
}
Capture::~Capture() {
    activeCapture = nullptr;
}

// Returns a copy made under the lock, so the caller can walk it while logging continues.
std::vector<Line> Capture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> Capture::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const Line& line : lines_) out.push_back(line.text);
    return out;
}

bool Capture::contains(std::string_view fragment) const {
    // Takes no lock here: count locks the same mutex, which is not recursive.
    return count(fragment) > 0;
}

int Capture::count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    // Counts matching lines, not occurrences: "a" in the line "banana" adds 1.
    for (const Line& line : lines_)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void Capture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace kv::log
