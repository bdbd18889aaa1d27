// Parses the rich-text tags of Text values (<size=N>, <b>, <color=#RRGGBB[AA]>) into styled runs.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace kv {

struct TextRun {
    size_t begin = 0;  // byte range of the shown characters in the source text
    size_t end = 0;
    float size = 0.0f;  // font size in canvas units
    bool bold = false;
    bool hasColor = false;  // false: the Text's own colour
    glm::vec4 color{1, 1, 1, 1};
};

// Splits `text` into runs with the tags removed. A tag that is malformed, unknown or closes
// nothing is shown as plain characters, so a typo stays visible instead of eating text.
// Unclosed tags run to the end. `out` is cleared first and keeps its capacity.
void parseRichText(std::string_view text, float baseSize, bool baseBold, std::vector<TextRun>& out);

}  // namespace kv
