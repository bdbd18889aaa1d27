// The look every screen shares (the run's HUD and panels, the menus, the parking screens): colours,
// and makers for panels, texts and buttons with an icon and a label, in units of a 720-tall canvas.
#pragma once

#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/engine.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_types.h"

namespace kv {
class Button;
class Image;
class Text;
}  // namespace kv

namespace widgets {

namespace palette {
inline constexpr glm::vec4 dim = kv::colors::hex(0x0B1020, 0.62f);
inline constexpr glm::vec4 panel = kv::colors::hex(0x1F2B47, 0.97f);
inline constexpr glm::vec4 panelEdge = kv::colors::hex(0xFFC93C, 0.9f);
inline constexpr glm::vec4 tile = kv::colors::hex(0x2C3B5E);
inline constexpr glm::vec4 text = kv::colors::hex(0xFFFFFF);
inline constexpr glm::vec4 caption = kv::colors::hex(0xB8C4DA);
inline constexpr glm::vec4 gold = kv::colors::hex(0xFFC93C);
inline constexpr glm::vec4 shadow = kv::colors::hex(0x000000, 0.45f);
inline constexpr glm::vec4 go = kv::colors::hex(0x35B26F);
inline constexpr glm::vec4 video = kv::colors::hex(0xF0963C);
inline constexpr glm::vec4 stop = kv::colors::hex(0xE0505A);
inline constexpr glm::vec4 neutral = kv::colors::hex(0x4A5A7C);
inline constexpr glm::vec4 selected = kv::colors::hex(0x35B26F);
inline constexpr glm::vec4 hudBacking = kv::colors::hex(0x0B1020, 0.66f);
inline constexpr glm::vec4 unselected = kv::colors::hex(0x3A4766);
// Multiplied over a spent button's own look: its colour drains towards the panel behind it.
inline constexpr glm::vec4 spentTint{0.55f, 0.58f, 0.66f, 0.8f};
}  // namespace palette

inline constexpr float kCorner = 26.0f;
inline constexpr float kButtonCorner = 20.0f;

// An object with a RectTransform under `parent`, anchored (anchor = pivot) at one point of it.
kv::GameObject& makeRect(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 size,
                         glm::vec2 position = {0, 0});
// A full-screen layer under `parent`.
kv::GameObject& makeLayer(kv::GameObject& parent, std::string_view name, glm::vec4 color);
// A rounded panel with a gold rim, centred in `parent`; starts hidden.
kv::GameObject& makePanel(kv::GameObject& parent, std::string_view name, glm::vec2 size);
// A single-line label.
kv::Text& makeText(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 size,
                   glm::vec2 position, float fontSize, std::string_view value,
                   kv::TextAnchor align = kv::TextAnchor::MiddleCenter, bool bold = false,
                   glm::vec4 color = palette::text);
// A glyph that takes no clicks.
kv::Image& makeIcon(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, float size,
                    glm::vec2 position, kv::SpriteIcon icon, glm::vec4 color = palette::text);
// A title with a drop shadow; the shadow is a second text of the same value.
struct Title {
    kv::Text* text;
    kv::Text* shadow;
};
Title makeTitle(kv::GameObject& panel, std::string_view value, float top = 34.0f);

// A rounded button whose own Image carries `look` (so a toggle can swap it), with an icon and a
// label drawn over it. Either may be left out (SpriteIcon::None, empty label).
struct MadeButton {
    kv::Button* button;
    kv::Text* label;
};
MadeButton makeButton(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 size,
                      glm::vec2 position, const kv::Sprite& look, kv::SpriteIcon icon, std::string_view label,
                      float fontSize = 32.0f);
// A button that can do nothing useful now (too dear, at the end of its list, all bought) reads as
// spent: its look greyed, its icon and label faded. It keeps taking taps, so what a tap does stays
// its handler's choice (a character's Buy still opens the coin panel). Cheap to call every frame.
void showSpent(kv::Button& button, bool spent);
bool looksSpent(const kv::Button& button);
// Swaps the glyph a made button shows (a price's coin for a done tick).
void setButtonIcon(kv::Button& button, kv::SpriteIcon icon);

// A round button showing only a glyph.
kv::Button& makeRoundButton(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, float size,
                            glm::vec2 position, glm::vec4 color, kv::SpriteIcon icon);

// A stat block: icon and caption on one line, the number below; returns the number's text.
kv::Text& makeStat(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 position,
                   kv::SpriteIcon icon, glm::vec4 iconColor, std::string_view caption, float width = 190.0f);

// A HUD counter: a dark rounded pill holding an icon and a number, readable over sky and light
// walls alike. Anchored at a corner of `parent`, it swells about its own centre.
struct Counter {
    kv::GameObject* pill;
    kv::Text* value;
};
Counter makeCounter(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 position,
                    kv::SpriteIcon icon, glm::vec4 iconColor, float width);

// Shrinks the text's font until its value fits the width of its rect (a rect anchored at one
// point); never grows it. For numbers that may run to many digits; call when the value changes.
void fitWidth(kv::Text& text);

inline kv::Sprite buttonLook(glm::vec4 color) {
    return kv::Sprite::roundedRect(kButtonCorner, color);
}

}  // namespace widgets
