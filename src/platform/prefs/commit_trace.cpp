// Each line goes out in one write() to a file opened for appending, so a kill never leaves half a
// line in the middle of the trace (at most a missing last one).
#include "platform/prefs/commit_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kv {

std::unique_ptr<CommitTrace> CommitTrace::fromEnvironment() {
    const char* path = std::getenv("KESTROVA_PREFS_TRACE");
    if (!path || !*path) return nullptr;
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    return std::make_unique<CommitTrace>(fd);
}

CommitTrace::~CommitTrace() {
    ::close(fd_);
}

void CommitTrace::begin(uint64_t through) {
    line_ = "{\"begin\":" + std::to_string(through) + ",\"set\":{";
    first_ = true;
}

void CommitTrace::appendKey(std::string_view key) {
    if (!first_) line_ += ',';
    first_ = false;
    appendQuoted(key);
    line_ += ':';
}

void CommitTrace::addInt(std::string_view key, int value) {
    appendKey(key);
    line_ += std::to_string(value);
}

void CommitTrace::addString(std::string_view key, std::string_view value) {
    appendKey(key);
    appendQuoted(value);
}

void CommitTrace::appendQuoted(std::string_view text) {
    line_ += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            line_ += '\\';
            line_ += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            line_ += escaped;
        } else {
            line_ += c;
        }
    }
    line_ += '"';
}

void CommitTrace::endBegin() {
    line_ += "}}\n";
    flush();
}

void CommitTrace::saved(uint64_t through) {
    line_ = "{\"saved\":" + std::to_string(through) + "}\n";
    flush();
}

void CommitTrace::event(std::string_view what, uint64_t through) {
    line_ = "{\"" + std::string(what) + "\":" + std::to_string(through) + "}\n";
    flush();
}

void CommitTrace::flush() {
    const char* at = line_.data();
    size_t left = line_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, at, left);
        if (n <= 0) return;  // a trace that cannot be written is given up, never the commit
        at += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace kv
