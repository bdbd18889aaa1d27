// JSON resources from the data folder, parsed once and kept.
#include "platform/core/resources.h"

#include "platform/core/bounded_json.h"
#include "platform/core/text_excerpt.h"
#include "platform/files/bounded_file.h"

namespace kv {
namespace {

// Level files are a few objects and arrays deep; the bound keeps every later walk off the stack's end.
constexpr size_t kMaxDepth = 64;

}  // namespace

const nlohmann::json* Resources::loadJson(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) return &it->second;
    const std::filesystem::path file = dataDir_ / (path + ".json");
    const FileRead read = readBoundedFile(file, kMaxFileBytes);
    if (!read) {
        lastError_ = oneLine(file.string(), 300) + ": " + read.reason;
        return nullptr;
    }
    const std::string& body = read.text;
    JsonFault fault;
    std::optional<nlohmann::json> document = parseBoundedJson(body, kMaxDepth, fault);
    if (!document) {
        // The offset becomes a line and column for the reader.
        size_t line = 1, column = 1;
        for (size_t i = 0; i < fault.offset && i < body.size(); ++i) {
            if (body[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        lastError_ = oneLine(file.string(), 300) + ":" + std::to_string(line) + ":" + std::to_string(column) +
                     ": " + fault.reason;
        return nullptr;
    }
    return &cache_.emplace(path, std::move(*document)).first->second;
}

}  // namespace kv
