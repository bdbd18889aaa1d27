// Widget makers. Decorations (rims, icons, labels, shadows) never take clicks, so a press always
// reaches the button under them.
#include "widgets/looks.h"

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"

namespace widgets {

kv::GameObject& makeRect(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 size,
                         glm::vec2 position) {
    return kv::ui::makeRect(parent, name, anchor, size, position);
}

// The layer follows its parent's size. Its Image is given just a colour, with no sprite.
kv::GameObject& makeLayer(kv::GameObject& parent, std::string_view name, glm::vec4 color) {
    kv::GameObject* object = parent.scene().createObject(std::string(name), &parent);
    object->addComponent<kv::RectTransform>()->stretchToParent();
    object->addComponent<kv::Image>()->color = color;
    return *object;
}

// The panel comes back inactive, so the caller can fill it unseen and must activate it to show it.
kv::GameObject& makePanel(kv::GameObject& parent, std::string_view name, glm::vec2 size) {
    kv::GameObject& panel = makeRect(parent, name, {0.5f, 0.5f}, size);
    panel.addComponent<kv::Image>()->setSprite(kv::Sprite::roundedRect(kCorner, palette::panel));
    kv::GameObject& rim = makeRect(panel, "Rim", {0.5f, 0.5f}, size);
    // Stretching replaces the fixed size just given, so the rim follows the panel if it is resized
    // later. Both use the same corner radius, which keeps the outline on the panel's edge.
    rim.getComponent<kv::RectTransform>()->stretchToParent();
    kv::Sprite edge = kv::Sprite::roundedRect(kCorner, palette::panelEdge);
    edge.outline = 4.0f;
    auto* rimImage = rim.addComponent<kv::Image>();
    rimImage->setSprite(edge);
    rimImage->raycastTarget = false;
    panel.setActive(false);
    return panel;
}

kv::Text& makeText(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 size,
                   glm::vec2 position, float fontSize, std::string_view value, kv::TextAnchor align,
                   bool bold, glm::vec4 color) {
    return kv::ui::makeText(parent, name, anchor, size, position, {fontSize, color, align, bold}, value);
}

// The colour is set on the Image and not in the glyph sprite, which lets setButtonIcon and
// showSpent change it later without building a new sprite.
kv::Image& makeIcon(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, float size,
                    glm::vec2 position, kv::SpriteIcon icon, glm::vec4 color) {
    kv::GameObject& object = makeRect(parent, name, anchor, {size, size}, position);
    auto* image = object.addComponent<kv::Image>();
    image->setSprite(kv::Sprite::glyph(icon));
    image->color = color;
    image->raycastTarget = false;
    return *image;
}

// The shadow is made first so that the title lies over it, 3 units to the right and 3 down: for
// top = 40 the title is at y -40 and the shadow at -43. They are separate texts, so a caller that
// changes the wording must set both.
Title makeTitle(kv::GameObject& panel, std::string_view value, float top) {
    const glm::vec2 size{560.0f, 70.0f};
    kv::Text& shadow = makeText(panel, "Title shadow", {0.5f, 1.0f}, size, {3.0f, -top - 3.0f}, 52.0f, value,
                                kv::TextAnchor::MiddleCenter, true, palette::shadow);
    kv::Text& title = makeText(panel, "Title", {0.5f, 1.0f}, size, {0.0f, -top}, 52.0f, value,
                               kv::TextAnchor::MiddleCenter, true, palette::gold);
    return {&title, &shadow};
}

// The face holds the Image and the Button, while icon and label are its children. setButtonIcon
// later finds the icon by the name "Icon", so that name must stay.
MadeButton makeButton(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 size,
                      glm::vec2 position, const kv::Sprite& look, kv::SpriteIcon icon, std::string_view label,
                      float fontSize) {
    kv::GameObject& object = makeRect(parent, name, anchor, size, position);
    object.addComponent<kv::Image>()->setSprite(look);
    auto* button = object.addComponent<kv::Button>();
    const float iconSize = size.y * 0.52f;
    const bool hasIcon = icon != kv::SpriteIcon::None;
    const bool hasLabel = !label.empty();
    if (hasIcon) {
        // Icon alone: centred. With a label: the pair is centred together, icon first.
        const float labelWidth = hasLabel ? size.x - iconSize - 48.0f : 0.0f;
        // For a 300 by 100 button the icon is 52 wide, labelWidth is 200 and x is -106, so the
        // icon spans -132 to -80 from the middle. The width must exceed the icon size by more than
        // 48, or labelWidth is no longer positive.
        const float x = hasLabel ? -(labelWidth + 12.0f) * 0.5f : 0.0f;
        // A coin is money wherever it is drawn: always the gold one.
        makeIcon(object, "Icon", {0.5f, 0.5f}, iconSize, {x, 0.0f}, icon,
                 icon == kv::SpriteIcon::Coin ? palette::gold : palette::text);
    }
    kv::Text* text = nullptr;
    if (hasLabel) {
        // In the same 300 by 100 button the label moves 32 to the right and is 212 wide, so it
        // spans -74 to 138 and starts 6 units after the icon.
        const float shift = hasIcon ? (iconSize + 12.0f) * 0.5f : 0.0f;
        text =
            &makeText(object, "Label", {0.5f, 0.5f}, {size.x - (hasIcon ? iconSize + 36.0f : 24.0f), size.y},
                      {shift, 0.0f}, fontSize, label, kv::TextAnchor::MiddleCenter, true);
    }
    // The text is null when the label was empty, so callers must check it before use.
    return {button, text};
}

namespace {
constexpr float kFadedAlpha = 0.45f;
}

// This changes looks alone: whether the button can be pressed stays with its interactable flag.
// The face's own colours are in its sprite, so a white tint brings them back unchanged. Only
// direct children are faded, and undoing it sets their alpha to 1, whatever it was before.
void showSpent(kv::Button& button, bool spent) {
    if (kv::Image* look = button.image()) look->color = spent ? palette::spentTint : kv::colors::white;
    // Only the alpha of the decorations changes, so each keeps its own colour (a gold coin stays gold).
    for (kv::Transform* child : button.gameObject().transform().children())
        if (auto* graphic = child->gameObject().getComponent<kv::Graphic>())
            graphic->color.a = spent ? kFadedAlpha : 1.0f;
}

// The tint itself is the stored state. The exact comparison holds because showSpent assigns this
// same constant, so other code that recolours the face also changes this answer.
bool looksSpent(const kv::Button& button) {
    const kv::Image* look = button.image();
    return look && look->color == palette::spentTint;
}

// This swaps an existing icon and never adds one: a button made without an icon is left as it is.
void setButtonIcon(kv::Button& button, kv::SpriteIcon icon) {
    kv::Transform* child = button.gameObject().transform().find("Icon");
    auto* image = child ? child->gameObject().getComponent<kv::Image>() : nullptr;
    if (!image || image->sprite().icon == icon) return;
    image->setSprite(kv::Sprite::glyph(icon));
    // The new icon takes over the old alpha, so an icon swapped on a spent button stays faded at
    // 0.45.
    image->color =
        glm::vec4(glm::vec3(icon == kv::SpriteIcon::Coin ? palette::gold : palette::text), image->color.a);
}

kv::Button& makeRoundButton(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, float size,
                            glm::vec2 position, glm::vec4 color, kv::SpriteIcon icon) {
    kv::GameObject& object = makeRect(parent, name, anchor, {size, size}, position);
    object.addComponent<kv::Image>()->setSprite(kv::Sprite::circle(color));
    auto* button = object.addComponent<kv::Button>();
    makeIcon(object, "Icon", {0.5f, 0.5f}, size * 0.52f, {0.0f, 0.0f}, icon);
    return *button;
}

// The returned text is the value, which reads "0" until the caller sets it. At width 200 the
// caption box is 136 wide and starts at 58, clear of the icon that ends at 50, and stops 6 short
// of the right edge.
kv::Text& makeStat(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 position,
                   kv::SpriteIcon icon, glm::vec4 iconColor, std::string_view caption, float width) {
    kv::GameObject& block = makeRect(parent, name, anchor, {width, 120.0f}, position);
    block.addComponent<kv::Image>()->setSprite(kv::Sprite::roundedRect(16.0f, palette::tile));
    block.getComponent<kv::Image>()->raycastTarget = false;
    makeIcon(block, "Icon", {0.0f, 1.0f}, 34.0f, {16.0f, -14.0f}, icon, iconColor);
    makeText(block, "Caption", {0.0f, 1.0f}, {width - 64.0f, 34.0f}, {58.0f, -14.0f}, 24.0f, caption,
             kv::TextAnchor::MiddleLeft, true, palette::caption);
    return makeText(block, "Value", {0.5f, 0.0f}, {width - 16.0f, 60.0f}, {0.0f, 10.0f}, 44.0f, "0",
                    kv::TextAnchor::MiddleCenter, true);
}

Counter makeCounter(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 position,
                    kv::SpriteIcon icon, glm::vec4 iconColor, float width) {
    constexpr float kHeight = 64.0f;
    kv::GameObject& pill = makeRect(parent, name, anchor, {width, kHeight});
    // Pivot at the centre so a pop swells evenly; the offset keeps the pill's corner where asked.
    auto* rect = pill.getComponent<kv::RectTransform>();
    rect->pivot = {0.5f, 0.5f};
    // A 200-wide pill anchored top-left at {0, 1} with position (20, -20) gets its centre at (120,
    // -52): half the width to the right and half the height down. Changing the pivot without this
    // offset would shift the pill by those amounts.
    rect->anchoredPosition = position + glm::vec2{(0.5f - anchor.x) * width, (0.5f - anchor.y) * kHeight};
    auto* back = pill.addComponent<kv::Image>();
    // A radius of half the height makes the ends full half circles.
    back->setSprite(kv::Sprite::roundedRect(kHeight * 0.5f, palette::hudBacking));
    back->raycastTarget = false;
    makeIcon(pill, "Icon", {0.0f, 0.5f}, 44.0f, {12.0f, 0.0f}, icon, iconColor);
    kv::Text& value = makeText(pill, "Value", {0.0f, 0.5f}, {width - 82.0f, kHeight}, {64.0f, 0.0f}, 40.0f,
                               "0", kv::TextAnchor::MiddleLeft, true);
    return {&pill, &value};
}

// This only ever shrinks: text that measures 400 in a 300-wide box goes from size 40 to 30.
// Shorter text set later keeps the smaller size, so restore fontSize before fitting again.
void fitWidth(kv::Text& text) {
    const kv::RectTransform* rect = text.gameObject().getComponent<kv::RectTransform>();
    if (!rect) return;
    const float width = rect->sizeDelta.x;
    const float natural = text.measure(0.0f).x;
    // sizeDelta is not a plain width on a stretched rect and can be zero there, so such a text is
    // left alone. Past this check natural is above zero, which keeps the division valid.
    if (width <= 0.0f || natural <= width) return;
    text.fontSize *= width / natural;
}

}  // namespace widgets
