// A text widget: DejaVu Sans in a size, style, colour and alignment, with optional rich-text tags.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_types.h"

namespace kv {

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }  // labels on buttons must not steal the button's clicks

    // Canvas units; scales with the canvas.
    float fontSize = 14.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Tags such as <size=35> are read as styling; off shows them literally.
    bool richText = true;
    // Breaks lines at spaces to stay inside the rect's width; lines may still overflow vertically.
    bool wrap = true;
    // Line height as a multiple of the font size.
    float lineSpacing = 1.0f;

    const std::string& text() const { return text_; }
    // Stores the value; the same value again changes nothing and costs no re-layout.
    void setText(std::string_view value);
    // Writes the decimal form without building a temporary string.
    void setNumber(long long value);

    // Bumped on every change of value; lets tests and callers see whether a write changed anything.
    uint64_t revision() const { return revision_; }
    // How many times the layout was rebuilt (it is rebuilt only when value, size or width change).
    uint64_t layoutCount() const { return layoutCount_; }

    // Styled runs of the current value (parsed when the value changes).
    const std::vector<TextRun>& runs();

    // Size of the laid-out text in canvas units for a rect of the given width (0: no wrapping).
    glm::vec2 measure(float width);

    void draw(const RectTransform& rect, const DrawContext& context) override;

  private:
    struct LayoutKey {
        uint64_t revision = ~0ull;
        float width = -1.0f, fontSize = -1.0f, lineSpacing = -1.0f;
        FontStyle style = FontStyle::Normal;
        bool richText = true, wrap = true;
        const void* faces = nullptr;
        bool operator==(const LayoutKey&) const = default;
    };
    void ensureRuns();
    void ensureLayout(float width);

    std::string text_;
    uint64_t revision_ = 0;
    uint64_t runsRevision_ = ~0ull;
    bool runsRich_ = true;
    FontStyle runsStyle_ = FontStyle::Normal;
    float runsSize_ = -1.0f;
    std::vector<TextRun> runs_;
    TextBlock block_;
    LayoutKey key_{};
    uint64_t layoutCount_ = 0;
};

}  // namespace kv
