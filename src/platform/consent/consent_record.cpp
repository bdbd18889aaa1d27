// One JSON object {"version": 1, "personalised": bool}; anything else is treated as no answer.
#include "platform/consent/consent_record.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/bounded_json.h"
#include "platform/core/text_excerpt.h"
#include "platform/files/bounded_file.h"
#include "platform/log/log.h"

namespace kv::consent {

namespace {

// The record is a few dozen bytes; a file past this bound is not one and is not read.
constexpr size_t kMaxRecordBytes = 4096;
constexpr size_t kMaxRecordDepth = 4;

void askAgain(const std::string& path, const std::string& why) {
    log::errorf("Consent record {}: {}; the player will be asked again", oneLine(path, 300), why);
}

// An empty path or a missing file is an ordinary first run and gives no answer without a log line;
// other failures are logged through askAgain.
std::optional<ConsentDecision> readDecision(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const FileRead read = readBoundedFile(path, kMaxRecordBytes);
    if (read.fault == FileFault::Missing) return std::nullopt;
    if (!read) {
        askAgain(path, read.reason);
        return std::nullopt;
    }
    JsonFault fault;
    const std::optional<nlohmann::json> json = parseBoundedJson(read.text, kMaxRecordDepth, fault);
    // Each field is asked for its type before its value: nothing in the file may throw.
    const auto field = [&](const char* name) -> const nlohmann::json* {
        // After a failed parse json is empty, so both fields come back null and the check below
        // rejects the file.
        if (!json || !json->is_object()) return nullptr;
        const auto it = json->find(name);
        return it == json->end() ? nullptr : &*it;
    };
    const nlohmann::json* version = field("version");
    const nlohmann::json* personalised = field("personalised");
    // The order matters: get runs only once the type is known. A version of 2, "1" or 1.0 is
    // refused, as the last is not stored as an integer.
    if (!version || !version->is_number_integer() || version->get<int64_t>() != 1 || !personalised ||
        !personalised->is_boolean()) {
        askAgain(path, "not a consent decision");
        return std::nullopt;
    }
    return ConsentDecision{personalised->get<bool>()};
}

}  // namespace

// path_ is declared before decision_, so it is already filled when readDecision uses it. Swapping
// the members would read an unconstructed string.
ConsentRecord::ConsentRecord(std::string path) : path_(std::move(path)), decision_(readDecision(path_)) {}

bool ConsentRecord::store(ConsentDecision decision) {
    // Set before any file work, so the answer holds in memory even when a write below fails.
    decision_ = decision;
    if (path_.empty()) return true;
    const nlohmann::json json = {{"version", 1}, {"personalised", decision.personalised}};
    const std::string temporary = path_ + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << json.dump() << '\n';
        // Flushing brings write errors such as a full disk into the stream state before it is
        // tested.
        out.flush();
        if (!out) {
            log::errorf("Consent record {}: cannot be written; the answer holds for this session only",
                        oneLine(path_, 300));
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The stream is closed by now, and the error code form reports a failed rename without
    // throwing.
    std::error_code ec;
    std::filesystem::rename(temporary, path_, ec);
    if (ec) {
        log::errorf("Consent record {}: cannot be replaced ({}); the answer holds for this session only",
                    oneLine(path_, 300), ec.message());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void ConsentRecord::reset() {
    // Memory and file are both cleared, or the next start would read the old answer back.
    decision_.reset();
    if (!path_.empty()) std::remove(path_.c_str());
}

std::string ConsentRecord::besidePrefs(const std::string& prefsPath) {
    // "prefs.json" gives "prefs.json.consent.json"; an empty path stays empty, so the record lives
    // in memory only.
    return prefsPath.empty() ? std::string() : prefsPath + ".consent.json";
}

}  // namespace kv::consent
