// Each stripe is a slanted band cut to the widget's rect, so no stripe spills past its edges.
#include "platform/adnetwork/test_ad_stripes.h"

#include <cmath>

#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw.h"

namespace kv::adnet {

// Fills the widget's rect with slanted bands in two alternating colours, clipping each band to the
// rect before drawing it. A band leans right by the rect's height, so the first starts that far to
// the left; starting at the edge would leave a corner bare. A cut with fewer than three points has
// no area and is skipped.
void TestAdStripes::draw(const RectTransform& rt, const DrawContext& context) {
    const UiRect& r = rt.rect();
    // A stripe width of zero would keep the loop below from moving on.
    if (r.width <= 0.0f || r.height <= 0.0f || !context.list || stripe <= 0.0f) return;
    const uidraw::Mapping map{rt.localToScreen(), context.screenHeight};
    const Sprite plain{};
    const glm::vec2 box[4] = {r.min(), {r.x + r.width, r.y}, r.max(), {r.x, r.y + r.height}};
    const uint32_t colors[2] = {uidraw::packColor(color * context.tint),
                                uidraw::packColor(second * context.tint)};
    const float slant = r.height;
    int index = 0;
    for (float x = r.x - slant; x < r.x + r.width; x += stripe, ++index) {
        const glm::vec2 band[4] = {
            {x, r.y}, {x + stripe, r.y}, {x + stripe + slant, r.y + r.height}, {x + slant, r.y + r.height}};
        glm::vec2 cut[uidraw::kMaxPolygon];
        const size_t n = uidraw::clipConvex(band, 4, box, 4, cut);
        if (n >= 3) uidraw::fillConvex(*context.list, map, cut, n, colors[index & 1], plain, r, false);
    }
}

}  // namespace kv::adnet
