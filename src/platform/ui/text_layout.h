// Line breaking and placement of styled text runs; shared by Text widgets and GUI labels.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/rich_text.h"
#include "platform/ui/ui_types.h"

struct ImFont;
struct ImDrawList;

namespace kv {

struct TextSegment {
    uint32_t begin = 0, end = 0;  // bytes of the source text, trailing spaces included
    float x = 0.0f, y = 0.0f;     // top-left of the segment from the block's top-left, +Y down
    float size = 0.0f;
    uint16_t line = 0;
    bool bold = false;
    bool hasColor = false;
    glm::vec4 color{1, 1, 1, 1};
};

struct TextBlock {
    std::vector<TextSegment> segments;
    std::vector<float> lineWidths;
    glm::vec2 size{0.0f};

    void reserve(size_t segments, size_t lines);
};

// The faces used to measure; either may be null, in which case an average advance is assumed.
struct TextFaces {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
};

// Lays `runs` of `text` out in lines; wrapWidth <= 0 breaks only at newlines. Reuses `out`'s storage.
void layoutText(std::string_view text, const std::vector<TextRun>& runs, float wrapWidth, float lineSpacing,
                float baseSize, const TextFaces& faces, TextBlock& out);

// Horizontal and vertical share of the free space an alignment puts before the text (0, 0.5 or 1).
glm::vec2 alignmentShares(TextAnchor anchor);

class UiSystem;
namespace uidraw {
struct Mapping;
}

// Draws a laid-out block aligned inside `rect` (widget space) in the faces of `ui`.
void drawTextBlock(ImDrawList& list, const UiSystem& ui, const TextBlock& block, std::string_view text,
                   const UiRect& rect, const uidraw::Mapping& map, TextAnchor alignment, glm::vec4 color);

}  // namespace kv
