// One JSON object {"version": 1, "personalised": bool}; anything else is treated as no answer.
#include "platform/consent/consent_record.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"

namespace kv::consent {

namespace {

// An empty path or a missing file is the normal first run and gives no decision without a log
// line; a file that is there but unusable is logged.
std::optional<ConsentDecision> readDecision(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that exists but could not be opened ends up here, with the stream failed and not at
    // its end.
    if (!in && !in.eof()) {
        log::errorf("Consent record {}: cannot be read; the player will be asked again", path);
        return std::nullopt;
    }
    // Parsing without exceptions turns broken text into a discarded value, which is not an object
    // and so fails the next check.
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!json.is_object() || json.value("version", 0) != 1 || !json.contains("personalised") ||
        !json["personalised"].is_boolean()) {
        log::errorf("Consent record {}: not a consent decision; the player will be asked again", path);
        return std::nullopt;
    }
    return ConsentDecision{json["personalised"].get<bool>()};
}

}  // namespace

// path_ is declared before decision_, so it is already set when the file is read from it.
ConsentRecord::ConsentRecord(std::string path) : path_(std::move(path)), decision_(readDecision(path_)) {}

// The decision is set in memory first, so it holds whatever happens to the file.
bool ConsentRecord::store(ConsentDecision decision) {
    decision_ = decision;
    if (path_.empty()) return true;
    const nlohmann::json json = {{"version", 1}, {"personalised", decision.personalised}};
    const std::string temporary = path_ + ".tmp";
    {
        // The flush brings write errors out before the check, and the block closes the file before
        // it is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << json.dump() << '\n';
        out.flush();
        if (!out) {
            log::errorf("Consent record {}: cannot be written; the answer holds for this session only",
                        path_);
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path_, ec);
    if (ec) {
        log::errorf("Consent record {}: cannot be replaced ({}); the answer holds for this session only",
                    path_, ec.message());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// The result of the removal is ignored, so a file that was never written is no error.
void ConsentRecord::reset() {
    decision_.reset();
    if (!path_.empty()) std::remove(path_.c_str());
}

// "prefs.json" gives "prefs.json.consent.json". An empty path stays empty, which makes a
// session-only record.
std::string ConsentRecord::besidePrefs(const std::string& prefsPath) {
    return prefsPath.empty() ? std::string() : prefsPath + ".consent.json";
}

}  // namespace kv::consent
