// A widget that shows a sprite in its rect, whole or filled by an amount (bars, pips, radial timers).
#pragma once

#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_types.h"

namespace kv {

class Image : public Graphic {
  public:
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // See FillOrigin: where the fill starts for the chosen method.
    int fillOrigin = 0;
    // Radial fills only: sweep clockwise from the origin.
    bool fillClockwise = true;
    // Off: the widget's rect is drawn empty (the sprite is kept).
    bool hasSprite = true;

    const Sprite& sprite() const { return sprite_; }
    void setSprite(const Sprite& sprite) {
        sprite_ = sprite;
        hasSprite = true;
    }

    // Clamped to 0..1 on every write, as loading bars rely on.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);

    void draw(const RectTransform& rect, const DrawContext& context) override;

  private:
    Sprite sprite_{};
    float fillAmount_ = 1.0f;
};

}  // namespace kv
