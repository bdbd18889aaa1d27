// A panel down the right edge: texts (sizes, bold, the size tag), buttons (normal and disabled),
// fills of each kind, and the icon set.
#include "scenes/showcase_widgets.h"

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace scenes {
namespace {

// The makers below come through here, so the RectTransform is in place before a Text or Image
// joins the object. The anchor is a fraction of the parent: {0.5, 1} is the middle of its top
// edge, which is why the offsets down the panel have a negative y.
kv::RectTransform* widget(kv::GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 size,
                          glm::vec2 at) {
    kv::GameObject* o = parent.scene().createObject(name, &parent);
    auto* rect = o->addComponent<kv::RectTransform>();
    rect->anchorAt(anchor, size, at);
    return rect;
}

// The box is 1.4 times the font size tall, so size 30 gets 42 units, and its 300 width stays
// inside the 330-wide panel. The Text is returned so that a caller can still set its colour or
// rich text.
kv::Text* text(kv::GameObject& parent, const char* value, float size, glm::vec2 at,
               kv::FontStyle style = kv::FontStyle::Normal) {
    kv::RectTransform* r = widget(parent, "Text", {0.5f, 1.0f}, {300.0f, size * 1.4f}, at);
    auto* t = r->gameObject().addComponent<kv::Text>();
    t->fontSize = size;
    t->fontStyle = style;
    t->alignment = kv::TextAnchor::MiddleCenter;
    t->setText(value);
    return t;
}

kv::Image* image(kv::GameObject& parent, const kv::Sprite& sprite, glm::vec4 color, glm::vec2 size,
                 glm::vec2 at) {
    kv::RectTransform* r = widget(parent, "Image", {0.5f, 1.0f}, size, at);
    auto* i = r->gameObject().addComponent<kv::Image>();
    i->setSprite(sprite);
    i->color = color;
    return i;
}

void button(kv::GameObject& parent, const char* label, bool enabled, glm::vec2 at) {
    kv::Image* face =
        image(parent, kv::Sprite::roundedRect(14.0f), {0.98f, 0.62f, 0.16f, 1.0f}, {130.0f, 48.0f}, at);
    auto* b = face->gameObject().addComponent<kv::Button>();
    b->interactable = enabled;
    kv::Text* t = text(face->gameObject(), label, 22.0f, {0.0f, -6.0f}, kv::FontStyle::Bold);
    // text() gave the label a box 300 wide, far wider than the 130-unit face, so it is tied to the
    // face's own rect instead.
    t->gameObject().getComponent<kv::RectTransform>()->stretchToParent();
}

}  // namespace

void addShowcaseWidgets(kv::Scene& scene) {
    kv::GameObject* canvas = scene.createObject("Widgets");
    canvas->addComponent<kv::Canvas>();
    canvas->addComponent<kv::RectTransform>()->stretchToParent();

    kv::RectTransform* panelRect = widget(*canvas, "Panel", {1.0f, 0.5f}, {330.0f, 690.0f}, {-10.0f, 0.0f});
    // With the pivot on the same right-middle point as the anchor, the -10 offset is the gap
    // between the panel's right edge and the canvas edge.
    panelRect->pivot = {1.0f, 0.5f};
    auto* panelImage = panelRect->gameObject().addComponent<kv::Image>();
    panelImage->setSprite(kv::Sprite::roundedRect(22.0f));
    panelImage->color = {0.12f, 0.16f, 0.26f, 0.88f};
    kv::GameObject& panel = panelRect->gameObject();

    text(panel, "Widgets", 30.0f, {0.0f, -30.0f}, kv::FontStyle::Bold)->color = {1.0f, 0.85f, 0.3f, 1.0f};
    text(panel, "DejaVu Sans 18", 18.0f, {0.0f, -72.0f});
    // Rich text is switched on for this line so that the tag is read as markup: "Loading" is drawn
    // at 34 and the rest stays at 22.
    text(panel, "<size=34>Loading</size> 45%", 22.0f, {0.0f, -110.0f})->richText = true;

    // Two faces 130 wide, centred at -72 and 72, leave 14 units between them.
    button(panel, "Play", true, {-72.0f, -160.0f});
    button(panel, "Locked", false, {72.0f, -160.0f});

    // Fills: the same bar at 70 %, a tall gauge at 40 %, a radial timer at 65 %.
    const glm::vec4 track{0.25f, 0.3f, 0.42f, 1.0f};
    // Each track goes in before its fill with the same size and place, so the fill lies over it
    // and the track shows where the fill ends. Move or resize the two together.
    image(panel, kv::Sprite::roundedRect(8.0f), track, {260.0f, 22.0f}, {0.0f, -215.0f});
    kv::Image* bar = image(panel, kv::Sprite::roundedRect(8.0f), {0.3f, 0.85f, 0.45f, 1.0f}, {260.0f, 22.0f},
                           {0.0f, -215.0f});
    bar->type = kv::ImageType::Filled;
    bar->fillMethod = kv::FillMethod::Horizontal;
    // 0.7 of the 260-unit width fills 182 units.
    bar->setFillAmount(0.7f);
    image(panel, kv::Sprite::roundedRect(8.0f), track, {30.0f, 110.0f}, {-90.0f, -255.0f});
    kv::Image* gauge = image(panel, kv::Sprite::roundedRect(8.0f), {0.35f, 0.65f, 1.0f, 1.0f},
                             {30.0f, 110.0f}, {-90.0f, -255.0f});
    gauge->type = kv::ImageType::Filled;
    gauge->fillMethod = kv::FillMethod::Vertical;
    gauge->setFillAmount(0.4f);
    image(panel, kv::Sprite::circle(), track, {110.0f, 110.0f}, {40.0f, -255.0f});
    kv::Image* timer =
        image(panel, kv::Sprite::circle(), {1.0f, 0.45f, 0.35f, 1.0f}, {110.0f, 110.0f}, {40.0f, -255.0f});
    timer->type = kv::ImageType::Filled;
    timer->fillMethod = kv::FillMethod::Radial360;
    // 0.65 of a full turn is 234 degrees.
    timer->setFillAmount(0.65f);
    text(panel, "7", 44.0f, {40.0f, -285.0f}, kv::FontStyle::Bold);

    // Every icon, six to a row.
    constexpr int kFirstIcon = static_cast<int>(kv::SpriteIcon::Pause);
    constexpr int kLastIcon = static_cast<int>(kv::SpriteIcon::Hand);
    // The range runs over the enum's values, so an icon placed before Pause or after Hand is not
    // shown, and each value between them must be a real icon.
    for (int i = kFirstIcon; i <= kLastIcon; ++i) {
        const int n = i - kFirstIcon;
        // n counts from zero: n = 7 is column 1 of row 1, at (-75, -442). The six columns run from
        // -125 to 125, even about the panel's middle.
        const glm::vec2 at{-125.0f + 50.0f * static_cast<float>(n % 6),
                           -390.0f - 52.0f * static_cast<float>(n / 6)};
        image(panel, kv::Sprite::roundedRect(8.0f), {0.2f, 0.25f, 0.38f, 1.0f}, {44.0f, 44.0f}, at);
        image(panel, kv::Sprite::glyph(static_cast<kv::SpriteIcon>(i)), {1.0f, 1.0f, 1.0f, 1.0f},
              {32.0f, 32.0f}, at);
    }
}

}  // namespace scenes
