/*
 * Breaks styled runs into positioned segments, then draws them aligned in a rect. layoutText walks
 * each run word by word, starting a line at a newline or when a word would pass the wrap width,
 * and closeLine settles the vertical positions once the tallest run of the line is known.
 * Positions are relative to the block's top-left with +Y down, so a block can be reused while its
 * rect moves. Segments store byte offsets only, so drawTextBlock must be given the same text that
 * was laid out.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>

#include <imgui.h>

#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_system.h"

namespace kv {

void TextBlock::reserve(size_t segmentCount, size_t lines) {
    segments.reserve(segmentCount);
    lineWidths.reserve(lines);
}

namespace {

float advance(ImFont* font, float size, const char* begin, const char* end) {
    if (begin >= end) return 0.0f;
    // Counts bytes, not characters: 10 bytes at size 20 measure 110.
    if (!font) return 0.55f * size * static_cast<float>(end - begin);
    return font->CalcTextSizeA(size, 1e30f, 0.0f, begin, end).x;
}

float ascentShare(ImFont* font) {
    return font && font->FontSize > 0.0f ? font->Ascent / font->FontSize : 0.8f;
}

}  // namespace

void layoutText(std::string_view text, const std::vector<TextRun>& runs, float wrapWidth, float lineSpacing,
                float baseSize, const TextFaces& faces, TextBlock& out) {
    out.segments.clear();
    out.lineWidths.clear();
    const bool wrap = wrapWidth > 0.0f;
    const float ascent = ascentShare(faces.regular);
    float x = 0.0f, lineWidth = 0.0f, lineMax = 0.0f, y = 0.0f, blockWidth = 0.0f;
    size_t lineFirst = 0;
    uint16_t line = 0;

    // With an ascent share of 0.8, a size 10 run on a line whose largest run is 20 moves down by
    // (20 - 10) * 0.8 = 8.
    auto closeLine = [&] {
        // A line without any run takes the base size, so blank lines, and an empty text, still
        // have height.
        const float size = lineMax > 0.0f ? lineMax : baseSize;
        // Smaller runs sit on the line's baseline rather than hanging from its top.
        for (size_t i = lineFirst; i < out.segments.size(); ++i)
            out.segments[i].y = y + (size - out.segments[i].size) * ascent;
        out.lineWidths.push_back(lineWidth);
        blockWidth = std::max(blockWidth, lineWidth);
        y += size * lineSpacing;
        x = lineWidth = lineMax = 0.0f;
        lineFirst = out.segments.size();
        ++line;
    };

    const char* base = text.data();
    for (size_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
        ImFont* font = run.bold ? faces.bold : faces.regular;
        if (!font) font = faces.regular;
        size_t pos = run.begin;
        bool continuing = false;  // the last segment belongs to this run and may be extended
        while (pos < run.end) {
            if (text[pos] == '\n') {
                closeLine();
                ++pos;
                continuing = false;
                continue;
            }
            size_t wordEnd = pos;
            while (wordEnd < run.end && text[wordEnd] != ' ' && text[wordEnd] != '\n') ++wordEnd;
            size_t spaceEnd = wordEnd;
            while (spaceEnd < run.end && text[spaceEnd] == ' ') ++spaceEnd;
            const float w = advance(font, run.size, base + pos, base + wordEnd);
            const float sw = advance(font, run.size, base + wordEnd, base + spaceEnd);
            // Only the word has to fit, not the spaces after it. At x 60 with a wrap width of 100,
            // a word 40 wide stays and one 45 wide moves down. Requiring x above 0 leaves an
            // overlong word to overflow its own line instead of adding an empty line before it;
            // the 0.01 absorbs float rounding.
            if (wrap && x > 0.0f && wordEnd > pos && x + w > wrapWidth + 0.01f) {
                closeLine();
                continuing = false;
            }
            // Words of one run on one line share a segment, which keeps the number of draw calls
            // low.
            if (continuing && !out.segments.empty() && out.segments.back().end == pos) {
                out.segments.back().end = static_cast<uint32_t>(spaceEnd);
            } else {
                TextSegment s;
                s.begin = static_cast<uint32_t>(pos);
                s.end = static_cast<uint32_t>(spaceEnd);
                s.x = x;
                s.size = run.size;
                s.line = line;
                s.bold = run.bold;
                s.hasColor = run.hasColor;
                s.color = run.color;
                out.segments.push_back(s);
                continuing = true;
            }
            // Trailing spaces advance x but not the line width, so they do not shift centred or
            // right-aligned lines.
            if (wordEnd > pos) lineWidth = x + w;
            x += w + sw;
            lineMax = std::max(lineMax, run.size);
            pos = spaceEnd;
        }
    }
    closeLine();
    out.size = {blockWidth, y};
}

// Relies on the anchors being numbered row by row in threes: index 5 gives column 2 and row 1,
// hence shares 1 and 0.5.
glm::vec2 alignmentShares(TextAnchor anchor) {
    const int i = static_cast<int>(anchor);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

void drawTextBlock(ImDrawList& list, const UiSystem& ui, const TextBlock& block, std::string_view text,
                   const UiRect& rect, const uidraw::Mapping& map, TextAnchor alignment, glm::vec4 color) {
    const glm::vec2 shares = alignmentShares(alignment);
    // The rect has +Y up, so its top is y + height. A block 40 high in a rect 100 high at y 0
    // starts at 100, 70 or 40 for shares 0, 0.5 and 1.
    const float top = rect.y + rect.height - (rect.height - block.size.y) * shares.y;
    const bool aligned = map.axisAligned();
    const float scale = map.scale();
    const char* base = text.data();
    for (const TextSegment& s : block.segments) {
        if (s.end <= s.begin || s.line >= block.lineWidths.size()) continue;
        // A tag colour replaces the widget's colour but is still multiplied by its alpha, so
        // tagged text fades with the rest.
        const glm::vec4 c =
            s.hasColor ? glm::vec4(s.color.r, s.color.g, s.color.b, s.color.a * color.a) : color;
        if (c.a <= 0.0f) continue;
        const uint32_t col = uidraw::packColor(c);
        const glm::vec2 local{rect.x + (rect.width - block.lineWidths[s.line]) * shares.x + s.x, top - s.y};
        const float pixels = s.size * scale;
        ImFont* font = ui.font(s.bold ? FontStyle::Bold : FontStyle::Normal, pixels);
        if (aligned) {
            const glm::vec2 p = map(local);
            list.AddText(font, pixels, ImVec2(p.x, p.y), col, base + s.begin, base + s.end);
            continue;
        }
        // Rotated widgets: lay the glyphs out in widget units (flipped to +Y down), then carry each
        // vertex through the widget's mapping.
        const int first = list.VtxBuffer.Size;
        // Uses the unscaled size because the mapping applies the scale to each vertex. Only
        // vertices from first onward belong to this segment; earlier ones must not be mapped
        // again.
        list.AddText(font, s.size, ImVec2(local.x, -local.y), col, base + s.begin, base + s.end);
        for (int v = first; v < list.VtxBuffer.Size; ++v) {
            ImDrawVert& vert = list.VtxBuffer[v];
            const glm::vec2 p = map({vert.pos.x, -vert.pos.y});
            vert.pos = ImVec2(p.x, p.y);
        }
    }
}

}  // namespace kv
