/*
 * Builds shapes out of an inside test plus a bounding box, and composites them onto a float RGBA
 * canvas. The factories and combinators return closures that hold their own copies of their data,
 * so a shape stays usable after its sources are gone. Fill, gradient and erase all go through
 * paint, which walks the pixels under the box, asks the inside test at sample points and turns the
 * hits into coverage. Paint order matters, since each call blends with the pixels left by the
 * earlier ones; image then converts the result to bytes.
 */
#include "content/raster.h"

#include <algorithm>
#include <cmath>

namespace content::raster {
namespace {

constexpr float kPi = 3.14159265359f;
// The first probes in paint use sample indices 0 to 3, so a change here must be matched there.
constexpr int kSamples = 4;  // per axis: 16 coverage samples per pixel

// With y down, a positive angle turns clockwise on the picture: (1, 0) by 90 degrees becomes (0,
// 1), which is below the origin.
glm::vec2 rotate(glm::vec2 p, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

}  // namespace

Shape Shape::rotated(float degrees, glm::vec2 centre) const {
    const float r = glm::radians(degrees);
    auto in = inside;
    // The box of the turned box holds the turned shape.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 corner : {glm::vec2(box.x, box.y), glm::vec2(box.z, box.y), glm::vec2(box.x, box.w),
                             glm::vec2(box.z, box.w)}) {
        const glm::vec2 q = centre + rotate(corner - centre, r);
        lo = glm::min(lo, q), hi = glm::max(hi, q);
    }
    // The shape stays as it was and the queried point is turned the opposite way, hence -r here
    // against +r for the box corners.
    return {[in, r, centre](glm::vec2 p) { return in(centre + rotate(p - centre, -r)); },
            {lo.x, lo.y, hi.x, hi.y}};
}

Shape Shape::moved(glm::vec2 offset) const {
    auto in = inside;
    return {[in, offset](glm::vec2 p) { return in(p - offset); }, box + glm::vec4(offset, offset)};
}

Shape circle(glm::vec2 c, float r) {
    return {[c, r](glm::vec2 p) { return glm::dot(p - c, p - c) <= r * r; },
            {c.x - r, c.y - r, c.x + r, c.y + r}};
}

Shape ellipse(glm::vec2 c, glm::vec2 r) {
    return {[c, r](glm::vec2 p) {
                const glm::vec2 d = (p - c) / r;
                return glm::dot(d, d) <= 1.0f;
            },
            {c.x - r.x, c.y - r.y, c.x + r.x, c.y + r.y}};
}

Shape roundRect(glm::vec2 lo, glm::vec2 hi, float r) {
    // Caps the radius at half the shorter side, so the inner rectangle used by the clamp never
    // inverts: a 10 by 4 box asked for radius 3 gets 2.
    r = std::min(r, std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f);
    return {[lo, hi, r](glm::vec2 p) {
                const glm::vec2 q = glm::clamp(p, lo + r, hi - r);
                return glm::dot(p - q, p - q) <= r * r;
            },
            {lo.x, lo.y, hi.x, hi.y}};
}

Shape polygon(std::vector<glm::vec2> pts) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 p : pts) lo = glm::min(lo, p), hi = glm::max(hi, p);
    return {[pts = std::move(pts)](glm::vec2 p) {
                bool in = false;
                for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const glm::vec2 a = pts[i], b = pts[j];
                    // An edge counts only if its ends lie on different sides of the point's row,
                    // which also rules out horizontal edges and so a division by zero.
                    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                        in = !in;
                }
                return in;
            },
            {lo.x, lo.y, hi.x, hi.y}};
}

Shape capsule(glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 lo = glm::min(a, b) - r, hi = glm::max(a, b) + r;
    return {[a, b, r](glm::vec2 p) {
                const glm::vec2 ab = b - a;
                const float len2 = glm::dot(ab, ab);
                // Equal end points give a zero length; t = 0 then makes the capsule a circle
                // around a.
                const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                const glm::vec2 d = p - (a + ab * t);
                return glm::dot(d, d) <= r * r;
            },
            {lo.x, lo.y, hi.x, hi.y}};
}

Shape arc(glm::vec2 c, float r0, float r1, float a0, float a1) {
    const bool full = a1 - a0 >= 360.0f;
    return {[c, r0, r1, a0, a1, full](glm::vec2 p) {
                const glm::vec2 d = p - c;
                const float d2 = glm::dot(d, d);
                if (d2 < r0 * r0 || d2 > r1 * r1) return false;
                if (full) return true;
                // atan2 yields -180 to 180, so the angle is shifted into the turn starting at a0.
                // For an arc from 150 to 210, a point at -170 becomes 190 and counts as inside.
                float a = glm::degrees(std::atan2(d.y, d.x));
                while (a < a0) a += 360.0f;
                while (a >= a0 + 360.0f) a -= 360.0f;
                return a <= a1;
            },
            {c.x - r1, c.y - r1, c.x + r1, c.y + r1}};
}

Shape star(glm::vec2 c, float outer, float inner, int points) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at -90 degrees, which is up with y down, and alternates outer and inner corners;
        // five points give a corner every 36 degrees.
        const float a = -kPi * 0.5f + kPi * i / points;
        const float r = i % 2 ? inner : outer;
        pts.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * r);
    }
    return polygon(std::move(pts));
}

Shape unite(Shape a, Shape b) {
    return {[ia = a.inside, ib = b.inside](glm::vec2 p) { return ia(p) || ib(p); },
            {std::min(a.box.x, b.box.x), std::min(a.box.y, b.box.y), std::max(a.box.z, b.box.z),
             std::max(a.box.w, b.box.w)}};
}

Shape subtract(Shape a, Shape b) {
    // Cutting away can only shrink a, so its box still holds the result. A gradient therefore
    // still spans the uncut height.
    return {[ia = a.inside, ib = b.inside](glm::vec2 p) { return ia(p) && !ib(p); }, a.box};
}

Canvas::Canvas(int width, int height, glm::vec2 scale)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      scale_(scale),
      pixels_(static_cast<size_t>(width_) * height_) {}

// The header only declares this template, so its callers have to be in this source file.
template <typename ColourAt>
void Canvas::paint(const Shape& shape, ColourAt colourAt, bool erasing) {
    // The box is scaled to pixels, widened by one and clipped to the canvas; a shape wholly
    // outside leaves an empty range.
    const int x0 = std::max(0, static_cast<int>(std::floor(shape.box.x * scale_.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(shape.box.y * scale_.y)) - 1);
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(shape.box.z * scale_.x)) + 1);
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(shape.box.w * scale_.y)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            auto sample = [&](int sx, int sy) {
                return shape.inside(
                    {(x + (sx + 0.5f) / kSamples) / scale_.x, (y + (sy + 0.5f) / kSamples) / scale_.y});
            };
            // Four spread samples first: when they agree the pixel is taken as wholly in or out, and
            // only pixels on an edge pay for all sixteen.
            const int probe = sample(0, 0) + sample(3, 1) + sample(1, 3) + sample(2, 2);
            int hits = probe == 0 ? 0 : kSamples * kSamples;
            if (probe != 0 && probe != 4) {
                hits = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) hits += sample(sx, sy);
            }
            if (hits == 0) continue;
            const float cover = static_cast<float>(hits) / (kSamples * kSamples);
            glm::vec4& dst = pixels_[static_cast<size_t>(y) * width_ + x];
            if (erasing) {
                // Only alpha shrinks and the colour stays: half coverage takes an alpha of 0.8 to
                // 0.4.
                dst.a *= 1.0f - cover;
                continue;
            }
            const glm::vec4 src = colourAt(static_cast<float>(y) / scale_.y);
            const float as = src.a * cover;
            const float ao = as + dst.a * (1.0f - as);
            if (ao <= 0.0f) continue;
            // Colours are stored unmultiplied, so the weighted sum is divided by the new alpha.
            // Opaque red at half coverage over an empty pixel stays pure red with alpha 0.5,
            // without a dark fringe.
            const glm::vec3 rgb = (glm::vec3(src) * as + glm::vec3(dst) * dst.a * (1.0f - as)) / ao;
            dst = glm::vec4(rgb, ao);
        }
}

void Canvas::fill(const Shape& shape, const glm::vec4& colour) {
    paint(
        shape, [&](float) { return colour; }, false);
}

void Canvas::fillGradient(const Shape& shape, const glm::vec4& top, const glm::vec4& bottom) {
    const float y0 = shape.box.y, y1 = shape.box.w;
    paint(
        shape,
        [&](float y) {
            // The clamp covers the extra rows paint visits around the box, and the minimum height
            // avoids dividing by zero for a flat one.
            return glm::mix(top, bottom, std::clamp((y - y0) / std::max(y1 - y0, 1e-6f), 0.0f, 1.0f));
        },
        false);
}

void Canvas::erase(const Shape& shape) {
    paint(
        shape, [](float) { return glm::vec4(0.0f); }, true);
}

kv::Pixels Canvas::image() const {
    kv::Pixels out;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const glm::vec4 c = glm::clamp(pixels_[i], 0.0f, 1.0f);
        // Rounds to the nearest byte, so 0.5 becomes 128; the values are scaled without any gamma
        // conversion.
        for (int k = 0; k < 4; ++k) out.rgba[i * 4 + k] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
    }
    return out;
}

}  // namespace content::raster
