// Pieces the menu scenes share: their canvas, counters, loading panels (where the ad placements
// attach), the 3D backdrop with a stage for the shop's carousel, and the menu music.
#pragma once

#include <string_view>

#include <glm/vec2.hpp>

#include "platform/core/engine.h"
#include "platform/ui/sprite.h"

namespace kv {
class Button;
class Image;
class Text;
}  // namespace kv

namespace menu_scenes {

// A canvas matched to the screen height, so a 720-unit-tall layout fits every landscape phone.
kv::GameObject& makeCanvas(kv::Scene& scene, std::string_view name, int sortingOrder);

// A pill with an icon and a number on the left of it; returns the number's text.
kv::Text& makeCounter(kv::GameObject& parent, std::string_view name, glm::vec2 anchor, glm::vec2 position,
                      kv::SpriteIcon icon, glm::vec4 iconColor, float width = 190.0f);

// The panel shown while a scene waits to hand over (the play and mode waits). Every such panel is
// made here, full-screen and hidden, so an advert placement is added in one place for all of them.
struct LoadingPanel {
    kv::GameObject* panel = nullptr;
    kv::GameObject* card = nullptr;  // the centred card inside it, for more content
    kv::Text* tip = nullptr;         // the line under the caption; the runner's tip unless changed
};
// The tips a loading panel shows for the mode it leads to.
inline constexpr char kRunnerTip[] = "Tip: swipe up to jump, down to slide.";
inline constexpr char kParkingTip[] = "Tip: swipe a car forward or back to drive it out.";
// The card's height: a bar placed from its foot up to kLoadingCardRoom stays clear of the tip.
inline constexpr float kLoadingCardHeight = 300.0f;
inline constexpr float kLoadingCardRoom = 110.0f;
LoadingPanel makeLoadingPanel(kv::GameObject& canvas, std::string_view name, std::string_view caption);

kv::Sprite toggleOnLook();
kv::Sprite toggleOffLook();

// Camera (tagged "MainCamera"; with `shopStage` it also shows the shop's carousel), light, ground
// and sky. Returns the camera object.
kv::GameObject& makeBackdrop(kv::Scene& scene, glm::vec4 sky, glm::vec4 ground, bool shopStage);
// Both characters standing at `at`, the stored one shown (PlayerSelectorController); returns the
// object they stand under.
kv::GameObject& makeStandingRunners(kv::Scene& scene, glm::vec3 at, float yawDegrees);
// A looping music source tagged "MusicManager", muted while music is off.
void makeMenuMusic(kv::Scene& scene);

}  // namespace menu_scenes
