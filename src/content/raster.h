// A small anti-aliased painter for sprites drawn in code: filled shapes composited into an RGBA picture.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/screenshot.h"

namespace content::raster {

// A region of the plane: an inside test and a box that holds it (x0, y0, x1, y1).
struct Shape {
    std::function<bool(glm::vec2)> inside;
    glm::vec4 box{0.0f};

    // The same region turned by `degrees` about `centre`, or moved by `offset`.
    Shape rotated(float degrees, glm::vec2 centre) const;
    Shape moved(glm::vec2 offset) const;
};

Shape circle(glm::vec2 centre, float radius);
Shape ellipse(glm::vec2 centre, glm::vec2 radii);
Shape roundRect(glm::vec2 min, glm::vec2 max, float radius);
// Even-odd filled polygon.
Shape polygon(std::vector<glm::vec2> points);
// A thick segment with round ends.
Shape capsule(glm::vec2 a, glm::vec2 b, float radius);
// Ring between two radii, limited to the angles a0..a1 (degrees, clockwise from +x with y down).
Shape arc(glm::vec2 centre, float r0, float r1, float a0 = 0.0f, float a1 = 360.0f);
// Five-pointed (or n-pointed) star pointing up.
Shape star(glm::vec2 centre, float outer, float inner, int points = 5);
Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);

// Shapes are given in "units"; the canvas maps a unit to `scale` pixels (y down).
class Canvas {
  public:
    Canvas(int width, int height, glm::vec2 scale);
    // Composites the colour over what is there, weighted by how much of each pixel the shape covers.
    void fill(const Shape& shape, const glm::vec4& colour);
    // Same, with the colour running from `top` at the shape box's top to `bottom` at its bottom.
    void fillGradient(const Shape& shape, const glm::vec4& top, const glm::vec4& bottom);
    // Removes coverage: what the shape covers becomes transparent.
    void erase(const Shape& shape);
    kv::Pixels image() const;

  private:
    template <typename ColourAt>
    void paint(const Shape& shape, ColourAt colourAt, bool erasing);
    int width_, height_;
    glm::vec2 scale_;
    std::vector<glm::vec4> pixels_;  // straight alpha, linear 0..1
};

}  // namespace content::raster
