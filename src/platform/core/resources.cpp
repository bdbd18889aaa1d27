// JSON resources from the data folder, parsed once and kept.
#include "platform/core/resources.h"

#include <fstream>
#include <sstream>

namespace kv {

const nlohmann::json* Resources::loadJson(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) return &it->second;
    const std::filesystem::path file = dataDir_ / (path + ".json");
    std::ifstream in(file);
    if (!in) {
        lastError_ = file.string() + ": cannot be read";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        auto [it, inserted] = cache_.emplace(path, nlohmann::json::parse(text.str()));
        return &it->second;
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is an offset; turn it into a line and column for the reader.
        const std::string body = text.str();
        size_t line = 1, column = 1;
        for (size_t i = 0; i + 1 < e.byte && i < body.size(); ++i) {
            if (body[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        lastError_ =
            file.string() + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + e.what();
        return nullptr;
    }
}

}  // namespace kv
