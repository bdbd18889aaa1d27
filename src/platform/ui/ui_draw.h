// Drawing helpers shared by the widgets: widget space to draw-list space, convex clipping, polygons.
#pragma once

#include <cstddef>
#include <cstdint>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/sprite.h"
#include "platform/ui/ui_types.h"

struct ImDrawList;

namespace kv::uidraw {

// Widget space (canvas units, +Y up) to draw-list pixels (+Y down).
struct Mapping {
    glm::mat3 toScreen{1.0f};
    float screenHeight = 0.0f;
    glm::vec2 operator()(glm::vec2 local) const {
        const glm::vec3 p = toScreen * glm::vec3(local, 1.0f);
        return {p.x, screenHeight - p.y};
    }
    // Pixels per canvas unit along the widget's own axes (for stroke widths and font sizes).
    float scale() const;
    // True when the mapping only scales and moves (no rotation), so text can be laid out in pixels.
    bool axisAligned() const;
};

uint32_t packColor(glm::vec4 color);

constexpr size_t kMaxPolygon = 64;

// Writes the outline of a sprite's shape inside `rect` (counter-clockwise); returns the point count.
size_t shapeOutline(const Sprite& sprite, const UiRect& rect, glm::vec2* out);

// Sutherland-Hodgman: the part of convex `subject` inside convex `clip`; returns the point count.
size_t clipConvex(const glm::vec2* subject, size_t n, const glm::vec2* clip, size_t m, glm::vec2* out);

// Fills a convex polygon given in widget space; a texture sprite maps its region over `rect`.
void fillConvex(ImDrawList& list, const Mapping& map, const glm::vec2* points, size_t n, uint32_t color,
                const Sprite& sprite, const UiRect& rect, bool textured);

// Strokes a closed polygon given in widget space.
void strokeClosed(ImDrawList& list, const Mapping& map, const glm::vec2* points, size_t n, uint32_t color,
                  float widthUnits);

// Draws an icon glyph centred in `rect`.
void drawIcon(ImDrawList& list, const Mapping& map, SpriteIcon icon, const UiRect& rect, uint32_t color);

}  // namespace kv::uidraw
