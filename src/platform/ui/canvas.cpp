#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace kv {

float Canvas::scaleFor(glm::vec2 screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f ||
        screen.y <= 0.0f)
        return 1.0f;
    // Blending in log space keeps a 2x wider and 2x shorter screen at scale 1 for match 0.5,
    // where a linear blend would favour the growing side.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void Canvas::OnEnable() {
    if (auto* ui = engine().services().get<UiSystem>()) ui->addCanvas(*this);
}

void Canvas::OnDisable() {
    if (auto* ui = engine().services().get<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace kv
