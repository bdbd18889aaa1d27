#include "platform/ui/image.h"

#include <algorithm>

#include <imgui.h>

#include "platform/ui/fill_geometry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw.h"

namespace kv {

void Image::setFillAmount(float amount) {
    // NaN would poison every later add (loading bars add a step each frame); treat it as empty.
    if (!(amount == amount)) amount = 0.0f;
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::draw(const RectTransform& rt, const DrawContext& context) {
    const UiRect& rect = rt.rect();
    if (rect.width <= 0.0f || rect.height <= 0.0f || !context.list) return;
    const Sprite plain{};
    const Sprite& sprite = hasSprite ? sprite_ : plain;
    const glm::vec4 tinted = color * sprite.tint * context.tint;
    if (tinted.a <= 0.0f) return;
    const uint32_t col = uidraw::packColor(tinted);
    const uidraw::Mapping map{rt.localToScreen(), context.screenHeight};
    ImDrawList& list = *context.list;

    const bool filled = type == ImageType::Filled;
    if (filled && fillAmount_ <= 0.0f) return;

    if (sprite.shape == SpriteShape::Icon) {
        // Icons ignore fills: a half-drawn glyph reads as a different glyph.
        uidraw::drawIcon(list, map, sprite.icon, rect, col);
        return;
    }

    const bool textured = sprite.shape == SpriteShape::Texture && sprite.texture != 0;
    glm::vec2 shape[uidraw::kMaxPolygon];
    const size_t shapeCount = uidraw::shapeOutline(sprite, rect, shape);
    if (shapeCount < 3) return;

    auto emit = [&](const glm::vec2* pts, size_t n) {
        if (sprite.outline > 0.0f)
            uidraw::strokeClosed(list, map, pts, n, col, sprite.outline);
        else
            uidraw::fillConvex(list, map, pts, n, col, sprite, rect, textured);
    };

    if (!filled || fillAmount_ >= 1.0f) {
        emit(shape, shapeCount);
        return;
    }
    glm::vec2 clipped[uidraw::kMaxPolygon];
    if (fillMethod != FillMethod::Radial360) {
        const UiRect part = linearFillRect(rect, fillMethod, fillOrigin, fillAmount_);
        const glm::vec2 box[4] = {
            part.min(), {part.x + part.width, part.y}, part.max(), {part.x, part.y + part.height}};
        emit(clipped, uidraw::clipConvex(shape, shapeCount, box, 4, clipped));
        return;
    }
    glm::vec2 fan[kMaxRadialPoints];
    const size_t fanCount = radialFillPolygon(rect, fillOrigin, fillAmount_, fillClockwise, fan);
    // The sector may be wider than half a turn, so cut the shape one fan triangle at a time.
    for (size_t i = 1; i + 1 < fanCount; ++i) {
        const glm::vec2 tri[3] = {fan[0], fan[i], fan[i + 1]};
        emit(clipped, uidraw::clipConvex(shape, shapeCount, tri, 3, clipped));
    }
}

}  // namespace kv
