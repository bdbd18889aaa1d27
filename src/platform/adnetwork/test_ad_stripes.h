// Yellow and black warning stripes across a widget: the mark every test advert carries.
#pragma once

#include <glm/vec4.hpp>

#include "platform/ui/graphic.h"

namespace kv::adnet {

class TestAdStripes final : public Graphic {
  public:
    glm::vec4 second{0.08f, 0.08f, 0.08f, 1.0f};
    // Width of one stripe, in canvas units.
    float stripe = 18.0f;

    TestAdStripes() { color = {1.0f, 0.82f, 0.1f, 1.0f}; }
    void draw(const RectTransform& rect, const DrawContext& context) override;
};

}  // namespace kv::adnet
