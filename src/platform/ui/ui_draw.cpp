/*
 * Converts shapes in widget space into draw-list geometry. For an image, an outline is built in
 * canvas units, optionally cut by a convex clip polygon, and only then mapped to the draw list's
 * pixels and filled or stroked, so clipping and texture coordinates work on unrotated coordinates.
 * Icons take a separate path: a painter fits a square from -1 to 1 into the widget's rect and
 * draws each glyph from convex pieces, fans and lines. Work buffers are fixed arrays on the stack,
 * so the polygon limits must hold for whatever is added here.
 */
#include "platform/ui/ui_draw.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

namespace kv::uidraw {

namespace {
constexpr float kPi = 3.14159265358979f;

ImVec2 im(glm::vec2 p) {
    return {p.x, p.y};
}

// Positive when b lies counter-clockwise from a with +Y up. Clipping relies on this sign both for
// the winding and for the side of an edge.
float cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}
}  // namespace

// Averages the lengths of the matrix's two axis columns, which rotation does not alter. A widget
// scaled by 2 across and 4 up gives 3, so strokes keep one width in both directions.
float Mapping::scale() const {
    const float sx = glm::length(glm::vec2(toScreen[0][0], toScreen[0][1]));
    const float sy = glm::length(glm::vec2(toScreen[1][0], toScreen[1][1]));
    return 0.5f * (sx + sy);
}

// Stricter than having edges parallel to the axes: a half turn or a mirrored axis makes a diagonal
// entry negative and returns false.
bool Mapping::axisAligned() const {
    return std::abs(toScreen[0][1]) < 1e-6f && std::abs(toScreen[1][0]) < 1e-6f && toScreen[0][0] > 0.0f &&
           toScreen[1][1] > 0.0f;
}

// Clamping comes first because a channel above 1 would exceed a byte and spill into its neighbour
// in the packed value. Adding 0.5 rounds to nearest, so 0.5 becomes 128.
uint32_t packColor(glm::vec4 c) {
    c = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
    auto byte = [](float v) { return static_cast<uint32_t>(v * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Writes a convex outline, counter-clockwise with +Y up, and returns its length: 40 points for a
// circle, 28 for rounded corners, 4 otherwise, or 0 for an empty rect. `out` must have room for
// the largest of these. Shapes without an outline of their own, such as textures, get the plain
// rectangle.
size_t shapeOutline(const Sprite& sprite, const UiRect& r, glm::vec2* out) {
    if (r.width <= 0.0f || r.height <= 0.0f) return 0;
    if (sprite.shape == SpriteShape::Circle) {
        constexpr int kSegments = 40;
        const glm::vec2 c = r.center(), half = r.size() * 0.5f;
        for (int i = 0; i < kSegments; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / kSegments;
            out[i] = c + glm::vec2(std::cos(a), std::sin(a)) * half;
        }
        return kSegments;
    }
    // Limiting the radius to half the shorter side keeps opposite arcs from crossing: a 100 by 20
    // rect asking for 15 gets 10. A zero or negative radius falls through to the plain rectangle.
    const float radius = sprite.shape == SpriteShape::RoundedRect
                             ? std::min({sprite.cornerRadius, r.width * 0.5f, r.height * 0.5f})
                             : 0.0f;
    if (radius <= 0.0f) {
        out[0] = r.min();
        out[1] = {r.x + r.width, r.y};
        out[2] = r.max();
        out[3] = {r.x, r.y + r.height};
        return 4;
    }
    constexpr int kArc = 6;
    // The order, bottom-right, top-right, top-left, bottom-left, must match the start angles
    // below, which begin at -90 degrees and advance by 90 for each corner.
    const glm::vec2 centres[4] = {{r.x + r.width - radius, r.y + radius},
                                  {r.x + r.width - radius, r.y + r.height - radius},
                                  {r.x + radius, r.y + r.height - radius},
                                  {r.x + radius, r.y + radius}};
    size_t n = 0;
    for (int corner = 0; corner < 4; ++corner) {
        const float a0 = -0.5f * kPi + 0.5f * kPi * static_cast<float>(corner);
        // Both ends of the arc are included, giving 7 points per corner; the straight sides arise
        // from joining one arc's last point to the next arc's first.
        for (int i = 0; i <= kArc; ++i) {
            const float a = a0 + 0.5f * kPi * static_cast<float>(i) / kArc;
            out[n++] = centres[corner] + glm::vec2(std::cos(a), std::sin(a)) * radius;
        }
    }
    return n;
}

// Sutherland-Hodgman clipping: the subject is cut by the line through each clip edge in turn, and
// what survives one edge is the input to the next. The clip polygon must be convex but may have
// either winding. At most kMaxPolygon points are read from the subject and written to `out`; a
// result with fewer than three points is reported as 0.
size_t clipConvex(const glm::vec2* subject, size_t n, const glm::vec2* clip, size_t m, glm::vec2* out) {
    if (n < 3 || m < 3) return 0;
    // Twice the signed area of the clip polygon. Its sign gives the winding, which differs between
    // clockwise and counter-clockwise radial fills; near zero there is no inside to keep.
    float area = 0.0f;
    for (size_t i = 0; i < m; ++i) area += cross(clip[i], clip[(i + 1) % m]);
    if (std::abs(area) < 1e-9f) return 0;
    const float orient = area > 0.0f ? 1.0f : -1.0f;

    glm::vec2 bufA[kMaxPolygon * 2], bufB[kMaxPolygon * 2];
    size_t count = std::min(n, kMaxPolygon);
    std::copy(subject, subject + count, bufA);
    glm::vec2* input = bufA;
    glm::vec2* output = bufB;
    for (size_t e = 0; e < m && count > 0; ++e) {
        const glm::vec2 a = clip[e], b = clip[(e + 1) % m];
        // Not negative on the inner side of the edge, for both windings, because `orient` flips
        // the sign for clockwise clip polygons.
        auto side = [&](glm::vec2 p) { return cross(b - a, p - a) * orient; };
        size_t outCount = 0;
        // One subject edge adds at most two points, so the second condition stops the loop before
        // the buffer could overflow.
        for (size_t i = 0; i < count && outCount + 2 < kMaxPolygon * 2; ++i) {
            const glm::vec2 p = input[i], q = input[(i + 1) % count];
            const float sp = side(p), sq = side(q);
            if (sp >= 0.0f) output[outCount++] = p;
            // The edge crosses the clip line, so the crossing point is added. With sp = 3 and sq =
            // -1, t is 0.75, three quarters of the way from p to q. The divisor cannot be zero,
            // since exactly one of the two values is negative.
            if ((sp >= 0.0f) != (sq >= 0.0f)) {
                const float t = sp / (sp - sq);
                output[outCount++] = p + (q - p) * t;
            }
        }
        // After the swap `input` holds the newest polygon, which is why the final copy reads from
        // it and not from `output`.
        std::swap(input, output);
        count = outCount;
    }
    count = std::min(count, kMaxPolygon);
    std::copy(input, input + count, out);
    return count < 3 ? 0 : count;
}

// Fills a convex polygon given in widget space. `sprite` and `rect` matter only when textured:
// `rect` must then be the widget's whole rect, not the clipped part, and must not be empty, as its
// size is a divisor.
void fillConvex(ImDrawList& list, const Mapping& map, const glm::vec2* points, size_t n, uint32_t color,
                const Sprite& sprite, const UiRect& rect, bool textured) {
    if (n < 3) return;
    ImVec2 screen[kMaxPolygon];
    n = std::min(n, kMaxPolygon);
    for (size_t i = 0; i < n; ++i) screen[i] = im(map(points[i]));
    if (!textured) {
        list.AddConvexPolyFilled(screen, static_cast<int>(n), color);
        return;
    }
    const ImTextureID texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(sprite.texture));
    // Has to precede the reservation, because the reserved indices are counted towards the draw
    // command that is current at that moment.
    list.PushTextureID(texture);
    const int tris = static_cast<int>(n) - 2;
    // Reserves exactly what the loops below write; the counts must stay in step with them. A quad
    // takes 2 triangles, so 6 indices and 4 vertices.
    list.PrimReserve(tris * 3, static_cast<int>(n));
    // Read after the reservation, which may start a new vertex range, and before the vertex
    // writes, which advance the counter.
    const ImDrawIdx base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    for (size_t i = 0; i < n; ++i) {
        // Position as a fraction of the full rect, so a partly filled image reveals part of the
        // picture instead of squeezing all of it into the visible part. At t.x = 0.5 a region from
        // 0.5 to 1 is sampled at 0.75.
        const glm::vec2 t = (points[i] - rect.min()) / rect.size();
        // Texture rows run downwards while widget space runs up.
        const ImVec2 uv{sprite.uvMin.x + t.x * (sprite.uvMax.x - sprite.uvMin.x),
                        sprite.uvMin.y + (1.0f - t.y) * (sprite.uvMax.y - sprite.uvMin.y)};
        list.PrimWriteVtx(screen[i], uv, color);
    }
    // A fan around the first vertex, which covers the polygon correctly only because it is convex.
    for (int i = 0; i < tris; ++i) {
        list.PrimWriteIdx(base);
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 2));
    }
    list.PopTextureID();
}

// Strokes the outline with its line centred on the points, so half the width lies outside the
// shape. The width follows the widget's scale but never drops below one pixel: 2 units at scale
// 0.3 would be 0.6 and are drawn as 1.
void strokeClosed(ImDrawList& list, const Mapping& map, const glm::vec2* points, size_t n, uint32_t color,
                  float widthUnits) {
    if (n < 2) return;
    ImVec2 screen[kMaxPolygon];
    n = std::min(n, kMaxPolygon);
    for (size_t i = 0; i < n; ++i) screen[i] = im(map(points[i]));
    list.AddPolyline(screen, static_cast<int>(n), color, ImDrawFlags_Closed,
                     std::max(1.0f, widthUnits * map.scale()));
}

// ---- icons ---------------------------------------------------------------------------------

namespace {

// Icons are authored on a square from -1 to 1 (+Y up) and mapped onto the widget's rect.
class IconPainter {
  public:
    // Uses the shorter side, so glyphs keep their proportions in an oblong rect. The mapping is
    // kept by reference and must outlive the painter.
    IconPainter(ImDrawList& list, const Mapping& map, const UiRect& rect, uint32_t color)
        : list_(list), map_(map), color_(color) {
        const float side = std::min(rect.width, rect.height);
        centre_ = rect.center();
        half_ = side * 0.5f * 0.8f;  // a margin, so strokes stay inside the rect
        // In pixels, unlike half_, which is in canvas units. On a 100-unit square at scale 1,
        // half_ is 40 and the stroke 7.2 pixels, or 0.18 in icon units.
        stroke_ = std::max(1.0f, half_ * 0.18f * map.scale());
    }

    ImVec2 p(float x, float y) const { return im(map_(centre_ + glm::vec2(x, y) * half_)); }

    // Fills a convex polygon of at most 16 points. Glyphs that are not convex have to be assembled
    // from several calls.
    void poly(std::initializer_list<glm::vec2> pts) {
        ImVec2 s[16];
        int n = 0;
        for (glm::vec2 q : pts) s[n++] = p(q.x, q.y);
        // Draw lists want one winding; icons are written either way, so fix it here.
        float area = 0.0f;
        // Measured on the mapped points, so the flip to +Y down and any mirroring in the widget's
        // matrix are already accounted for.
        for (int i = 0; i < n; ++i) area += s[i].x * s[(i + 1) % n].y - s[(i + 1) % n].x * s[i].y;
        if (area < 0.0f) std::reverse(s, s + n);
        list_.AddConvexPolyFilled(s, n, color_);
    }
    // An open path of at most 16 points; to draw a closed frame the caller repeats the first point
    // at the end. `weight` multiplies the common stroke width.
    void line(std::initializer_list<glm::vec2> pts, float weight = 1.0f) {
        ImVec2 s[16];
        int n = 0;
        for (glm::vec2 q : pts) s[n++] = p(q.x, q.y);
        list_.AddPolyline(s, n, color_, ImDrawFlags_None, stroke_ * weight);
    }
    // A polygon that is star-shaped around the icon's centre: filled as a fan without
    // anti-aliasing (whose fringes would show as seams inside), then edged with a thin smooth line.
    void concave(const glm::vec2* pts, int n) {
        ImVec2 s[16];
        for (int i = 0; i < n; ++i) s[i] = p(pts[i].x, pts[i].y);
        const ImVec2 c = p(0, 0);
        // The flags belong to the whole draw list, so they are put back before the edge line and
        // whatever is drawn afterwards.
        const ImDrawListFlags saved = list_.Flags;
        list_.Flags &= ~ImDrawListFlags_AntiAliasedFill;
        for (int i = 0; i < n; ++i) list_.AddTriangleFilled(c, s[i], s[(i + 1) % n], color_);
        list_.Flags = saved;
        list_.AddPolyline(s, n, color_, ImDrawFlags_Closed, 1.0f);
    }
    void disc(float x, float y, float r) {
        ImVec2 s[32];
        for (int i = 0; i < 32; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / 32.0f;
            s[i] = p(x + std::cos(a) * r, y + std::sin(a) * r);
        }
        list_.AddConvexPolyFilled(s, 32, color_);
    }
    // Angles are in degrees, counter-clockwise from +X, and may run past 360. Use `closed` for
    // full circles only: the 33rd point would repeat the first, so it is left out and the closing
    // segment joins the ends.
    void arc(float x, float y, float r, float fromDeg, float toDeg, float weight = 1.0f,
             bool closed = false) {
        ImVec2 s[33];
        for (int i = 0; i <= 32; ++i) {
            const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / 32.0f) * kPi / 180.0f;
            s[i] = p(x + std::cos(a) * r, y + std::sin(a) * r);
        }
        list_.AddPolyline(s, closed ? 32 : 33, color_, closed ? ImDrawFlags_Closed : ImDrawFlags_None,
                          stroke_ * weight);
    }

  private:
    ImDrawList& list_;
    const Mapping& map_;
    uint32_t color_;
    glm::vec2 centre_{0.0f};
    float half_ = 1.0f;
    float stroke_ = 1.0f;
};

// Ten points 36 degrees apart, starting at the top and alternating between the two radii, give
// five tips. The outline is not convex, but every point is visible from the centre, as concave()
// needs.
void star(IconPainter& g, float outer, float inner) {
    glm::vec2 points[10];
    for (int k = 0; k < 10; ++k) {
        const float a = (90.0f + 36.0f * static_cast<float>(k)) * kPi / 180.0f;
        const float r = k % 2 == 0 ? outer : inner;
        points[k] = {std::cos(a) * r, std::sin(a) * r};
    }
    g.concave(points, 10);
}

// A box and a cone that meet at x = -0.45, split there because the joint outline is not convex.
// Nothing goes beyond x = 0.05, which leaves the right side for the waves or the cross.
void speaker(IconPainter& g) {
    g.poly({{-0.9f, -0.3f}, {-0.45f, -0.3f}, {-0.45f, 0.3f}, {-0.9f, 0.3f}});
    g.poly({{-0.45f, -0.3f}, {0.05f, -0.75f}, {0.05f, 0.75f}, {-0.45f, 0.3f}});
}

}  // namespace

// The pieces of a glyph share one colour and are appended in the order written. An empty rect or
// the None icon adds nothing.
void drawIcon(ImDrawList& list, const Mapping& map, SpriteIcon icon, const UiRect& rect, uint32_t color) {
    if (rect.width <= 0.0f || rect.height <= 0.0f) return;
    IconPainter g(list, map, rect, color);
    switch (icon) {
        case SpriteIcon::None:
            break;
        case SpriteIcon::Pause:
            g.poly({{-0.7f, -0.9f}, {-0.2f, -0.9f}, {-0.2f, 0.9f}, {-0.7f, 0.9f}});
            g.poly({{0.2f, -0.9f}, {0.7f, -0.9f}, {0.7f, 0.9f}, {0.2f, 0.9f}});
            break;
        case SpriteIcon::Play:
            g.poly({{-0.6f, -0.9f}, {0.9f, 0.0f}, {-0.6f, 0.9f}});
            break;
        case SpriteIcon::Home:
            g.poly({{-1.0f, 0.05f}, {0.0f, 1.0f}, {1.0f, 0.05f}});
            // The walls reach up to 0.1, past the roof's base at 0.05, so the two pieces overlap
            // and no gap shows between them.
            g.poly({{-0.7f, -0.95f}, {0.7f, -0.95f}, {0.7f, 0.1f}, {-0.7f, 0.1f}});
            break;
        case SpriteIcon::Replay:
            // A circular arrow: the arc runs counter-clockwise and the head points on along it.
            g.arc(0, 0, 0.7f, 100.0f, 400.0f);
            // The arc ends at 400 degrees, the same direction as 40, near (0.54, 0.45). That is
            // the middle of the head's base from (0.84, 0.68) to (0.24, 0.22), with (0.33, 0.8) as
            // the tip, so changing the arc means moving the head.
            g.poly({{0.33f, 0.8f}, {0.84f, 0.68f}, {0.24f, 0.22f}});
            break;
        case SpriteIcon::Settings:
            // Eight teeth 45 degrees apart, with d pointing outwards and n across the tooth. They
            // begin at 0.55, inside the band of the thick ring drawn next, so they join it without
            // a gap.
            for (int k = 0; k < 8; ++k) {
                const float a = static_cast<float>(k) * kPi / 4.0f;
                const glm::vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
                g.poly({d * 0.55f - n * 0.17f, d * 0.98f - n * 0.13f, d * 0.98f + n * 0.13f,
                        d * 0.55f + n * 0.17f});
            }
            g.arc(0, 0, 0.5f, 0.0f, 360.0f, 1.6f, true);
            break;
        case SpriteIcon::Close:
            g.line({{-0.75f, -0.75f}, {0.75f, 0.75f}}, 1.3f);
            g.line({{-0.75f, 0.75f}, {0.75f, -0.75f}}, 1.3f);
            break;
        case SpriteIcon::Check:
            g.line({{-0.85f, 0.0f}, {-0.3f, -0.6f}, {0.85f, 0.7f}}, 1.3f);
            break;
        case SpriteIcon::ArrowLeft:
            g.line({{0.4f, 0.85f}, {-0.45f, 0.0f}, {0.4f, -0.85f}}, 1.5f);
            break;
        case SpriteIcon::ArrowRight:
            g.line({{-0.4f, 0.85f}, {0.45f, 0.0f}, {-0.4f, -0.85f}}, 1.5f);
            break;
        case SpriteIcon::Star:
            star(g, 1.0f, 0.42f);
            break;
        case SpriteIcon::Heart:
            g.disc(-0.45f, 0.3f, 0.5f);
            g.disc(0.45f, 0.3f, 0.5f);
            // The upper point at (0, 0.3) fills the notch below the place where the two discs
            // meet, and the lower point forms the heart's tip.
            g.poly({{-0.93f, 0.15f}, {0.0f, -0.95f}, {0.93f, 0.15f}, {0.0f, 0.3f}});
            break;
        case SpriteIcon::Coin:
            g.arc(0, 0, 0.85f, 0.0f, 360.0f, 1.0f, true);
            // The disc ends at 0.55 and the ring's inner edge is near 0.76, which leaves a visible
            // gap between them.
            g.disc(0, 0, 0.55f);
            break;
        case SpriteIcon::SoundOn:
            speaker(g);
            g.arc(0.1f, 0, 0.4f, -50.0f, 50.0f, 0.8f);
            g.arc(0.1f, 0, 0.75f, -50.0f, 50.0f, 0.8f);
            break;
        case SpriteIcon::SoundOff:
            speaker(g);
            g.line({{0.35f, -0.35f}, {0.95f, 0.35f}});
            g.line({{0.35f, 0.35f}, {0.95f, -0.35f}});
            break;
        case SpriteIcon::Music:
            g.disc(-0.45f, -0.6f, 0.3f);
            g.disc(0.55f, -0.45f, 0.3f);
            // One path makes both stems and the beam. It starts and ends just inside the right
            // edges of the note heads: the left head reaches x = -0.15 and its stem stands at
            // -0.2.
            g.line({{-0.2f, -0.6f}, {-0.2f, 0.85f}, {0.8f, 1.0f}, {0.8f, -0.45f}});
            break;
        case SpriteIcon::Lock:
            g.poly({{-0.75f, -0.95f}, {0.75f, -0.95f}, {0.75f, 0.15f}, {-0.75f, 0.15f}});
            // A half circle centred on the body's top edge at y = 0.15, so both ends of the
            // shackle land on the body.
            g.arc(0, 0.15f, 0.45f, 0.0f, 180.0f, 1.1f);
            break;
        case SpriteIcon::Plus:
            g.line({{0.0f, -0.85f}, {0.0f, 0.85f}}, 1.4f);
            g.line({{-0.85f, 0.0f}, {0.85f, 0.0f}}, 1.4f);
            break;
        case SpriteIcon::Video:
            g.poly({{-0.95f, -0.6f}, {0.35f, -0.6f}, {0.35f, 0.6f}, {-0.95f, 0.6f}});
            g.poly({{0.4f, 0.0f}, {0.95f, -0.5f}, {0.95f, 0.5f}});
            break;
        case SpriteIcon::Cart:
            g.line({{-1.0f, 0.8f},
                    {-0.65f, 0.8f},
                    {-0.35f, -0.35f},
                    {0.75f, -0.35f},
                    {0.95f, 0.45f},
                    {-0.5f, 0.45f}});
            g.disc(-0.25f, -0.75f, 0.16f);
            g.disc(0.6f, -0.75f, 0.16f);
            break;
        case SpriteIcon::Trophy:
            g.poly({{-0.6f, 0.95f}, {0.6f, 0.95f}, {0.35f, 0.05f}, {-0.35f, 0.05f}});
            g.poly({{-0.12f, 0.05f}, {0.12f, 0.05f}, {0.12f, -0.6f}, {-0.12f, -0.6f}});
            g.poly({{-0.5f, -0.6f}, {0.5f, -0.6f}, {0.5f, -0.9f}, {-0.5f, -0.9f}});
            // The left handle sweeps 90 to 270 degrees and the right one -90 to 90, so each bulges
            // away from the cup.
            g.arc(-0.6f, 0.6f, 0.3f, 90.0f, 270.0f, 0.7f);
            g.arc(0.6f, 0.6f, 0.3f, -90.0f, 90.0f, 0.7f);
            break;
        case SpriteIcon::Shield:
            g.poly({{-0.8f, 0.9f}, {0.8f, 0.9f}, {0.8f, 0.1f}, {0.0f, -0.95f}, {-0.8f, 0.1f}});
            break;
        case SpriteIcon::Magnet:
            // The lower half circle ends at (-0.6, 0.1) and (0.6, 0.1), exactly where the two legs
            // begin; all three share the double weight.
            g.arc(0, 0.1f, 0.6f, 180.0f, 360.0f, 2.0f);
            g.line({{-0.6f, 0.1f}, {-0.6f, 0.9f}}, 2.0f);
            g.line({{0.6f, 0.1f}, {0.6f, 0.9f}}, 2.0f);
            break;
        case SpriteIcon::Rocket:
            g.poly({{-0.3f, -0.5f}, {0.3f, -0.5f}, {0.3f, 0.45f}, {0.0f, 0.95f}, {-0.3f, 0.45f}});
            g.poly({{-0.3f, -0.1f}, {-0.3f, -0.5f}, {-0.7f, -0.75f}});
            g.poly({{0.3f, -0.1f}, {0.7f, -0.75f}, {0.3f, -0.5f}});
            // The flame starts at -0.62, below the body's end at -0.5, so that it reads as a
            // separate piece.
            g.poly({{-0.17f, -0.62f}, {0.17f, -0.62f}, {0.0f, -0.98f}});
            break;
        case SpriteIcon::FirstAid:
            g.line({{-0.9f, -0.75f}, {0.9f, -0.75f}, {0.9f, 0.75f}, {-0.9f, 0.75f}, {-0.9f, -0.75f}}, 1.0f);
            // The cross is two overlapping bars, since its outline is not convex and could not go
            // through poly() in one call.
            g.poly({{-0.15f, -0.55f}, {0.15f, -0.55f}, {0.15f, 0.55f}, {-0.15f, 0.55f}});
            g.poly({{-0.55f, -0.15f}, {0.55f, -0.15f}, {0.55f, 0.15f}, {-0.55f, 0.15f}});
            break;
        case SpriteIcon::Swipe:
            g.line({{-0.35f, 0.55f}, {-0.95f, 0.0f}, {-0.35f, -0.55f}}, 1.2f);
            g.line({{0.35f, 0.55f}, {0.95f, 0.0f}, {0.35f, -0.55f}}, 1.2f);
            g.line({{-0.9f, 0.0f}, {0.9f, 0.0f}}, 1.2f);
            break;
        case SpriteIcon::Tilt: {
            // A phone turned a quarter-eighth to the right, with the arc of the turn over it.
            const float c = 0.906f, s = 0.423f;
            // Rotates clockwise by about 25 degrees, whose cosine and sine are c and s, then
            // lowers the result by 0.1, onto the centre the arc uses. The phone's corners lie
            // about 0.81 from that centre, inside the arc's radius of 1.
            auto turn = [&](float x, float y) { return glm::vec2{x * c + y * s, -x * s + y * c - 0.1f}; };
            g.line({turn(-0.38f, -0.72f), turn(0.38f, -0.72f), turn(0.38f, 0.72f), turn(-0.38f, 0.72f),
                    turn(-0.38f, -0.72f)},
                   1.1f);
            g.arc(0, -0.1f, 1.0f, 60.0f, 120.0f, 0.9f);
            break;
        }
        case SpriteIcon::Mail:
            g.line({{-0.95f, -0.6f}, {0.95f, -0.6f}, {0.95f, 0.6f}, {-0.95f, 0.6f}, {-0.95f, -0.6f}}, 1.0f);
            g.line({{-0.95f, 0.6f}, {0.0f, -0.1f}, {0.95f, 0.6f}}, 1.0f);
            break;
        case SpriteIcon::Car:
            g.poly({{-0.95f, -0.45f}, {0.95f, -0.45f}, {0.95f, 0.1f}, {-0.95f, 0.1f}});
            g.poly({{-0.6f, 0.1f}, {0.55f, 0.1f}, {0.3f, 0.6f}, {-0.4f, 0.6f}});
            g.disc(-0.55f, -0.5f, 0.25f);
            g.disc(0.55f, -0.5f, 0.25f);
            break;
        case SpriteIcon::Calm:
            // Still water: three level lines.
            for (float y : {-0.55f, 0.0f, 0.55f}) g.line({{-0.85f, y}, {0.85f, y}}, 1.1f);
            break;
        case SpriteIcon::Lively:
            // A bouncing path.
            g.line({{-0.95f, -0.5f}, {-0.5f, 0.55f}, {-0.05f, -0.5f}, {0.4f, 0.55f}, {0.85f, -0.5f}}, 1.1f);
            break;
        case SpriteIcon::Hand:
            // The pointing finger, the folded fingers' knuckles, the thumb, the palm and the cuff.
            g.poly({{-0.13f, 0.0f}, {0.13f, 0.0f}, {0.13f, 0.8f}, {-0.13f, 0.8f}});
            // Its radius equals half the finger's width, so it rounds off the fingertip without a
            // step.
            g.disc(0.0f, 0.8f, 0.13f);
            g.disc(0.22f, 0.12f, 0.13f);
            g.disc(0.44f, 0.06f, 0.12f);
            g.poly({{-0.45f, -0.1f}, {-0.78f, 0.25f}, {-0.62f, 0.4f}, {-0.3f, 0.12f}});
            g.poly({{-0.45f, -0.7f}, {0.52f, -0.7f}, {0.56f, 0.08f}, {-0.45f, 0.1f}});
            // The cuff's top at -0.78 stays below the palm's lower edge at -0.7, and the gap
            // separates the two.
            g.poly({{-0.42f, -0.98f}, {0.48f, -0.98f}, {0.48f, -0.78f}, {-0.42f, -0.78f}});
            break;
    }
}

}  // namespace kv::uidraw
