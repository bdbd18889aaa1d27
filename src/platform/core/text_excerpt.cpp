// Quoting outside text in error lines.
#include "platform/core/text_excerpt.h"

#include <cstdio>

namespace kv {
namespace {

// Appends `text` with control characters escaped, as long as the output stays within `budget`
// bytes; false when it had to stop early.
bool appendEscaped(std::string& out, std::string_view text, size_t budget) {
    const size_t start = out.size();
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        char escaped[8] = {};
        if (c == '\n')
            std::snprintf(escaped, sizeof escaped, "\\n");
        else if (c == '\t')
            std::snprintf(escaped, sizeof escaped, "\\t");
        else if (c == '\r')
            std::snprintf(escaped, sizeof escaped, "\\r");
        else if (c < 0x20 || c == 0x7f)
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        size_t used = 1;
        // A multi-byte character is kept whole or not at all.
        if (!escaped[0] && c >= 0xc0)
            while (i + used < text.size() && (static_cast<unsigned char>(text[i + used]) & 0xc0) == 0x80)
                ++used;
        const std::string_view piece = escaped[0] ? std::string_view(escaped) : text.substr(i, used);
        if (out.size() - start + piece.size() > budget) return false;
        out += piece;
        i += used;
    }
    return true;
}

}  // namespace

std::string quotedExcerpt(std::string_view text, size_t maxBytes) {
    std::string out = "\"";
    if (!appendEscaped(out, text, maxBytes)) out += "...";
    out += '"';
    return out;
}

std::string oneLine(std::string_view text, size_t maxBytes) {
    std::string out;
    if (!appendEscaped(out, text, maxBytes)) out += "...";
    return out;
}

}  // namespace kv
