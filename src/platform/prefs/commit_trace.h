// A record of the store's commits, for the crash-loop tool: when KESTROVA_PREFS_TRACE names a file,
// the writer appends a "begin" line with the changes of each transaction before it commits them and
// a "saved" line once they are in the file, so that a process killed at any moment leaves behind
// which values it had saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kv {

class CommitTrace {
  public:
    // Null unless the environment asks for a trace (and its file can be opened).
    static std::unique_ptr<CommitTrace> fromEnvironment();
    explicit CommitTrace(int fd) : fd_(fd) {}
    ~CommitTrace();
    CommitTrace(const CommitTrace&) = delete;
    CommitTrace& operator=(const CommitTrace&) = delete;

    // One JSON line per call: {"begin":N,"set":{"key":value,...}} then {"saved":N}.
    void begin(uint64_t through);
    void addInt(std::string_view key, int value);
    void addString(std::string_view key, std::string_view value);
    void endBegin();
    void saved(uint64_t through);
    // {"<what>":N}: "remade" once a deleted store was made again (holding every value) and "left"
    // once the store found its file replaced and stopped writing to it.
    void event(std::string_view what, uint64_t through);

  private:
    void appendKey(std::string_view key);
    void appendQuoted(std::string_view text);
    void flush();

    int fd_;
    std::string line_;
    bool first_ = true;
};

}  // namespace kv
