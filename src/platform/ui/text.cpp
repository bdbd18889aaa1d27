/*
 * Keeps a string and two caches derived from it: the styled runs and the laid-out block. A changed
 * value bumps revision_, and each cache compares that and the public style fields with what it was
 * built from, so fields may be assigned directly and take effect at the next use. Drawing and
 * measuring both go through ensureLayout, which refreshes the runs first.
 */
#include "platform/ui/text.h"

#include <charconv>

#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_system.h"

namespace kv {

void Text::setText(std::string_view value) {
    if (value == text_) return;
    text_.assign(value.data(), value.size());
    ++revision_;
}

void Text::setNumber(long long value) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion fits.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    setText(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

void Text::ensureRuns() {
    if (runsRevision_ == revision_ && runsRich_ == richText && runsStyle_ == fontStyle &&
        runsSize_ == fontSize)
        return;
    const bool bold = fontStyle == FontStyle::Bold;
    if (richText) {
        parseRichText(text_, fontSize, bold, runs_);
    } else {
        runs_.clear();
        if (!text_.empty()) runs_.push_back({0, text_.size(), fontSize, bold, false, {1, 1, 1, 1}});
    }
    runsRevision_ = revision_;
    runsRich_ = richText;
    runsStyle_ = fontStyle;
    runsSize_ = fontSize;
}

const std::vector<TextRun>& Text::runs() {
    ensureRuns();
    return runs_;
}

void Text::ensureLayout(float width) {
    const UiSystem* ui = UiSystem::current();
    // With wrap off the width is keyed as 0, so resizing the rect does not rebuild the layout. The
    // UI system is part of the key because the faces used for measuring come from it; a layout
    // made without one is redone once one exists.
    const LayoutKey key{revision_, wrap ? width : 0.0f, fontSize, lineSpacing, fontStyle, richText, wrap, ui};
    if (key == key_) return;
    ensureRuns();
    TextFaces faces;
    if (ui) {
        // Measure in the largest baked faces: their advances are the least rounded.
        faces.regular = ui->font(FontStyle::Normal, 1e6f);
        faces.bold = ui->font(FontStyle::Bold, 1e6f);
    }
    layoutText(text_, runs_, key.width, lineSpacing, fontSize, faces, block_);
    key_ = key;
    ++layoutCount_;
}

glm::vec2 Text::measure(float width) {
    ensureLayout(width);
    return block_.size;
}

void Text::draw(const RectTransform& rt, const DrawContext& context) {
    const UiSystem* ui = UiSystem::current();
    if (!context.list || !ui || text_.empty()) return;
    const UiRect& rect = rt.rect();
    ensureLayout(rect.width);
    const glm::vec4 c = color * context.tint;
    if (c.a <= 0.0f) return;
    const uidraw::Mapping map{rt.localToScreen(), context.screenHeight};
    drawTextBlock(*context.list, *ui, block_, text_, rect, map, alignment, c);
}

}  // namespace kv
