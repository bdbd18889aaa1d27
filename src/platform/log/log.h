// The engine log: info and error lines to the console, and a capture sink that tests read back.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/fmt/fmt.h>

namespace kv::log {

enum class Level { Info, Error };

struct Line {
    Level level;
    std::string text;
};

// Writes one line at information level.
void info(std::string_view text);
// Writes one line at error level.
void error(std::string_view text);

template <typename... Args>
void infof(fmt::format_string<Args...> format, Args&&... args) {
    info(fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void errorf(fmt::format_string<Args...> format, Args&&... args) {
    error(fmt::format(format, std::forward<Args>(args)...));
}

// Silences console output (tests, benchmarks); capture keeps working.
void setConsoleEnabled(bool enabled);

// Collects every line written while it lives; one capture at a time.
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Line> lines() const;
    std::vector<std::string> texts() const;
    bool contains(std::string_view fragment) const;
    int count(std::string_view fragment) const;
    void clear();

  private:
    friend void write(Level, std::string_view);
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace kv::log
