/*
 * Fills a settings panel with four rows, each a caption and two buttons, plus one hidden note. A
 * table of words and icons drives a single row maker, and the button pairs go back in table order
 * for the owner to wire and paint. The only behaviour added here is a listener on Tilt that
 * reveals the note.
 */
#include "widgets/settings_rows.h"

#include <string>
#include <string_view>

#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "widgets/looks.h"

namespace widgets {

namespace {

struct RowWords {
    std::string_view caption;
    kv::SpriteIcon icon;
    kv::SpriteIcon firstIcon;
    std::string_view first;
    kv::SpriteIcon secondIcon;
    std::string_view second;
};

// Positions are from the panel's top centre; the row spans 580 units, so it fits a 620-wide panel.
TogglePair makeRow(kv::GameObject& panel, const RowWords& words, float top, const kv::Sprite& offLook) {
    constexpr glm::vec2 kTop{0.5f, 1.0f};
    constexpr float kButtonWidth = 172.0f;
    // The anchor is the panel's top, so going down means a negative y: the second row, at top 112
    // + 80 = 192, gets y = -192.
    const float y = -top;
    const std::string caption(words.caption);
    // Lowers the 42-tall icon by (72 - 42) / 2 = 15, which centres it in the 72-tall row.
    makeIcon(panel, caption + " icon", kTop, 42.0f, {-268.0f, y - (kSettingsRowHeight - 42.0f) * 0.5f},
             words.icon, palette::gold);
    makeText(panel, caption + " caption", kTop, {170.0f, kSettingsRowHeight}, {-154.0f, y}, 30.0f,
             words.caption, kv::TextAnchor::MiddleLeft, true, palette::caption);
    TogglePair pair;
    // The 172-wide buttons, centred at 28 and 206, cover -58 to 114 and 120 to 292, leaving a gap
    // of 6 between them.
    pair.first =
        makeButton(panel, caption + " " + std::string(words.first), kTop, {kButtonWidth, kSettingsRowHeight},
                   {28.0f, y}, offLook, words.firstIcon, words.first, 28.0f)
            .button;
    pair.second =
        makeButton(panel, caption + " " + std::string(words.second), kTop, {kButtonWidth, kSettingsRowHeight},
                   {206.0f, y}, offLook, words.secondIcon, words.second, 28.0f)
            .button;
    return pair;
}

}  // namespace

SettingsRows makeSettingsRows(kv::GameObject& panel, const kv::Sprite& offLook) {
    using kv::SpriteIcon;
    // The order matters twice below: the return fills SettingsRows by position, and the note's
    // listener takes made[2] to be Control.
    const RowWords rows[] = {
        {"Sound", SpriteIcon::SoundOn, SpriteIcon::SoundOn, "On", SpriteIcon::SoundOff, "Off"},
        {"Music", SpriteIcon::Music, SpriteIcon::Music, "On", SpriteIcon::SoundOff, "Off"},
        {"Control", SpriteIcon::Swipe, SpriteIcon::Swipe, "Swipe", SpriteIcon::Tilt, "Tilt"},
        {"Motion", SpriteIcon::Lively, SpriteIcon::Calm, "Calm", SpriteIcon::Lively, "Full"},
    };
    TogglePair made[4];
    for (int i = 0; i < 4; ++i)
        made[i] =
            makeRow(panel, rows[i], kSettingsRowsTop + kSettingsRowStep * static_cast<float>(i), offLook);
    // Tilt pressed where the device has no sensor to tilt by: said under the rows, and the swipe
    // stays the way to steer. Said once: the line stays on the panel.
    kv::Text& note =
        makeText(panel, "Control note", {0.5f, 1.0f}, {580.0f, 22.0f},
                 {0.0f, -(kSettingsRowsTop + kSettingsRowStep * 3.0f + kSettingsRowHeight * 0.5f + 12.0f)},
                 18.0f, kNoTiltSensor, kv::TextAnchor::MiddleCenter, false, palette::caption);
    note.gameObject().setActive(false);
    made[2].second->onClick.addListener([&engine = panel.engine(), note = &note.gameObject()] {
        // Looked up at each press, not captured; without an input system the press leaves the note
        // hidden.
        kv::InputSystem* input = engine.services().get<kv::InputSystem>();
        if (!input || !input->tiltSensorMissing() || note->activeSelf()) return;
        note->setActive(true);
        kv::log::infof("settings: {}", kNoTiltSensor);
    });
    return {made[0], made[1], made[2], made[3]};
}

}  // namespace widgets
