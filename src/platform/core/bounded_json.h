// JSON text from outside (files a player or a tool hands us): parsed with a bound on nesting, and every
// fault, numbers out of range included, as the byte where it is and a short one-line reason.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kv {

struct JsonFault {
    size_t offset = 0;  // byte of the text the fault is at
    std::string reason;
};

// The document, or nothing with `fault` set. Objects and arrays nested deeper than `maxDepth` are a
// fault, so no later walk over the document can run out of stack. Reasons quote at most a short
// excerpt of the text.
std::optional<nlohmann::json> parseBoundedJson(std::string_view text, size_t maxDepth, JsonFault& fault);

// 1 + the line breaks before `offset` (the line the byte is on).
int lineOfOffset(std::string_view text, size_t offset);

}  // namespace kv
