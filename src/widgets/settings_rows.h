// The settings panel's choices, laid out and worded one way wherever the panel is shown (the menu
// and the paused run), so the two read as the same panel.
#pragma once

#include "platform/core/engine.h"
#include "platform/ui/sprite.h"

namespace kv {
class Button;
}

namespace widgets {

// Two buttons standing for one stored choice.
struct TogglePair {
    kv::Button* first = nullptr;
    kv::Button* second = nullptr;
};

struct SettingsRows {
    TogglePair sound;    // On, Off
    TogglePair music;    // On, Off
    TogglePair control;  // Swipe, Tilt
    TogglePair motion;   // Calm, Full
};

// Four rows under the panel's title, each a gold icon and caption then its two buttons, named
// "<caption> <label>" (e.g. "Control Tilt"). Both buttons start with `offLook`; the owner paints
// the stored choice.
SettingsRows makeSettingsRows(kv::GameObject& panel, const kv::Sprite& offLook);

// Shown under the rows once Tilt is pressed on a device with no tilt sensor.
inline constexpr const char* kNoTiltSensor = "This device has no tilt sensor: swipe to steer";

// Rows start this far under the panel's top edge, one every kSettingsRowStep.
inline constexpr float kSettingsRowsTop = 112.0f;
inline constexpr float kSettingsRowStep = 80.0f;
inline constexpr float kSettingsRowHeight = 72.0f;

}  // namespace widgets
