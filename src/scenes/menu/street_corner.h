// The menus' backdrop: a corner of the run's own first street (its start arch, the houses beyond,
// a line of coins), drawn with the run's tile, piece and character art, the chosen character idling
// on the pavement and a rickshaw now and then coming down the far lane.
#pragma once

#include <glm/vec3.hpp>

#include "platform/core/engine.h"

namespace menu_scenes {

struct StreetCornerView {
    glm::vec3 camera;  // where the camera stands, and the point it looks at
    glm::vec3 lookAt;
    glm::vec3 runner;  // where the chosen character stands, turned by runnerYaw
    float runnerYaw;
    // Keep what a 16:9 screen shows across on narrower screens (the character at the right edge
    // stays in view at 4:3) by widening the view upright instead.
    bool keepWidth = false;
};
// The main menu's view: the character to the right of the menu's buttons, the street leading off
// behind them.
inline constexpr StreetCornerView kMenuCorner{
    {-3.2f, 2.3f, -8.0f}, {1.2f, 1.2f, 12.0f}, {2.2f, 0.0f, -2.5f}, 205.0f, true};
// The pre-run screen's: straight down the street, the character in the middle where the shop's
// carousel stands while it is open.
inline constexpr StreetCornerView kPreRunCorner{
    {0.0f, 1.9f, -9.0f}, {0.0f, 1.0f, 12.0f}, {0.0f, 0.0f, -4.5f}, 185.0f, false};

class PassingTraffic;
struct StreetCorner {
    kv::GameObject* camera;   // tagged "MainCamera"; with a shop stage when asked for
    kv::GameObject* runners;  // both characters under one object, the stored one shown
    PassingTraffic* traffic;  // the rickshaw, for a settings panel over the screen to calm
};
StreetCorner makeStreetCorner(kv::Scene& scene, const StreetCornerView& view, bool shopStage);

// Shows `object` only while neither the shop's panel nor its coin panel is open over the screen
// (the shop's carousel shows the characters meanwhile).
class HideWhileShopOpen : public kv::Component {
  public:
    kv::Ref<kv::GameObject> content;
    kv::Ref<kv::GameObject> stand;  // optional, follows content
    kv::Ref<kv::GameObject> shopPanel;
    kv::Ref<kv::GameObject> coinPanel;
    void Update() override;
};

// Widens the camera's upright view on screens narrower than 16:9, so they show as much across.
class KeepWidthInView : public kv::Component {
  public:
    float fieldOfView = 55.0f;  // upright, at 16:9 and wider
    void Update() override;
};

// Drives its object down a lane toward the camera and round again, unless the player asked for
// calm motion, when it stands parked.
class PassingTraffic : public kv::Component {
  public:
    float startZ = 70.0f;  // its first pass starts nearer, so it shows soon after the screen opens
    float fromZ = 150.0f;
    float toZ = -30.0f;
    float speed = 7.0f;     // units a second of scaled time
    float parkedZ = 26.0f;  // where it waits under calm motion
    void Start() override;
    void Update() override;
    // The player changed the motion setting while the screen is up: park now, or drive on.
    void setCalm(bool calm);

  private:
    bool calm_ = false;
};

}  // namespace menu_scenes
