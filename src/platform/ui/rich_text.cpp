/*
 * Turns a tagged string into styled runs in one left-to-right scan. The scan keeps a current style
 * and the start of the text not yet given out; a recognised tag first flushes that text in the old
 * style, then changes the style. Opening tags push the style they replace onto a small stack, and
 * closing tags pop it, so nested tags restore exactly what surrounded them. Runs hold byte offsets
 * into the caller's string, not copies of it, so they mean something only together with that same
 * string.
 */
#include "platform/ui/rich_text.h"

#include <cstdint>

#include "platform/core/float_text.h"

namespace kv {

namespace {

enum class TagKind : uint8_t { Size, Bold, Color };

// An open tag together with the style that was in force before it, which is what its closing tag
// restores.
struct Open {
    TagKind kind;
    float size;
    bool bold;
    bool hasColor;
    glm::vec4 color;
};

struct Style {
    float size;
    bool bold;
    bool hasColor;
    glm::vec4 color;
};

// Accepts sizes above 0 and up to 1000. The test is written as !(v > 0) so that NaN is refused
// too; on failure `out` keeps its value.
bool parseSize(std::string_view value, float& out) {
    if (value.empty()) return false;
    float v = 0.0f;
    if (!parseFloatText(value, v) || !(v > 0.0f) || v > 1000.0f) return false;
    out = v;
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes a colour name in lower case, or # with 6 or 8 hex digits of either case, optionally in
// double quotes. `out` is written only on success.
bool parseColor(std::string_view value, glm::vec4& out) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    struct Named {
        std::string_view name;
        glm::vec4 color;
    };
    static constexpr Named named[] = {
        {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const auto& n : named)
        if (value == n.name) {
            out = n.color;
            return true;
        }
    if (value.size() != 7 && value.size() != 9) return false;
    if (value[0] != '#') return false;
    // Alpha starts at 1 and is replaced only by the 8-digit form. For "#FF8000" the loop stops
    // after three pairs: 255, 128 and 0, giving about (1, 0.5, 0, 1).
    float channels[4] = {0, 0, 0, 1};
    for (size_t c = 0; c * 2 + 1 < value.size(); ++c) {
        const int hi = hexDigit(value[1 + c * 2]), lo = hexDigit(value[2 + c * 2]);
        if (hi < 0 || lo < 0) return false;
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// A fixed stack: deeper nesting than this is shown literally rather than allocating.
constexpr int kMaxDepth = 16;

}  // namespace

// For "a<b>c</b>d" the runs are bytes 0-1 plain, 4-5 bold and 9-10 plain; the gaps between them
// are the removed tags.
void parseRichText(std::string_view text, float baseSize, bool baseBold, std::vector<TextRun>& out) {
    out.clear();
    Style style{baseSize, baseBold, false, {1, 1, 1, 1}};
    Open stack[kMaxDepth];
    int depth = 0;

    // Reads `style` by reference, so it has to be called before the style changes. Empty ranges,
    // as between two adjacent tags, add no run.
    auto emit = [&](size_t begin, size_t end) {
        if (begin >= end) return;
        if (!out.empty()) {
            TextRun& last = out.back();
            if (last.end == begin && last.size == style.size && last.bold == style.bold &&
                last.hasColor == style.hasColor && (!style.hasColor || last.color == style.color)) {
                last.end = end;
                return;
            }
        }
        out.push_back({begin, end, style.size, style.bold, style.hasColor, style.color});
    };

    size_t plainStart = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const size_t close = text.find('>', i + 1);
        // With no '>' left, no later '<' can form a tag either, so the rest is emitted as plain
        // text after the loop.
        if (close == std::string_view::npos) break;
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool consumed = false;
        if (!tag.empty() && tag[0] == '/') {
            const std::string_view name = tag.substr(1);
            TagKind kind{};
            const bool known = name == "size"    ? (kind = TagKind::Size, true)
                               : name == "b"     ? (kind = TagKind::Bold, true)
                               : name == "color" ? (kind = TagKind::Color, true)
                                                 : false;
            // Only the innermost open tag can be closed: in "<b><size=30>x</b>" the </b> does not
            // match the size tag on top of the stack and is shown as text.
            if (known && depth > 0 && stack[depth - 1].kind == kind) {
                emit(plainStart, i);
                const Open& o = stack[--depth];
                style = {o.size, o.bold, o.hasColor, o.color};
                consumed = true;
            }
        } else if (depth < kMaxDepth) {
            const Open saved{TagKind::Size, style.size, style.bold, style.hasColor, style.color};
            // Each tag changes one property of a copy, so the others are inherited, and a value
            // that fails to parse leaves the current style untouched.
            Style next = style;
            TagKind kind{};
            bool ok = false;
            if (tag == "b") {
                kind = TagKind::Bold;
                next.bold = true;
                ok = true;
            } else if (tag.starts_with("size=")) {
                kind = TagKind::Size;
                ok = parseSize(tag.substr(5), next.size);
            } else if (tag.starts_with("color=")) {
                kind = TagKind::Color;
                ok = parseColor(tag.substr(6), next.color);
                next.hasColor = ok;
            }
            if (ok) {
                emit(plainStart, i);
                stack[depth] = saved;
                stack[depth].kind = kind;
                ++depth;
                style = next;
                consumed = true;
            }
        }
        if (consumed) {
            i = close + 1;
            plainStart = i;
        } else {
            // Only this one character is skipped, not the whole bracket, so in "1 < 2 <b>x</b>"
            // the second '<' is still examined and found to start a tag.
            ++i;  // not a tag we know: the '<' is an ordinary character
        }
    }
    emit(plainStart, text.size());
}

}  // namespace kv
