// Small value types shared by the widgets: rectangles, alignment, fill settings, colours.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace kv {

// Colours are linear RGBA in 0..1; white is "no tint".
namespace colors {
constexpr glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 black{0.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 clear{0.0f, 0.0f, 0.0f, 0.0f};
// 0xRRGGBB with alpha 0..1, for colours written as designers give them.
constexpr glm::vec4 hex(unsigned rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFFu) / 255.0f, static_cast<float>((rgb >> 8) & 0xFFu) / 255.0f,
            static_cast<float>(rgb & 0xFFu) / 255.0f, alpha};
}
}  // namespace colors

// An axis-aligned rectangle; in widget space +Y is up and (x, y) is the bottom-left corner.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges inclusive at the bottom-left, exclusive at the top-right, so touching rects never both hit.
    bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool operator==(const UiRect&) const = default;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class FontStyle { Normal, Bold };

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// fillOrigin values per method.
enum FillOrigin : int {
    kOriginLeft = 0,
    kOriginRight = 1,  // Horizontal
    kOriginBottom = 0,
    kOriginTop = 1,  // Vertical
    kRadialBottom = 0,
    kRadialRight = 1,
    kRadialTop = 2,
    kRadialLeft = 3,  // Radial360
};

}  // namespace kv
