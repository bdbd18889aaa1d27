// The parking pilot: plays the parking mode like a player, through taps and drags on the input
// path — the play and next-level buttons, and each car the solver names from the lot as it stands.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace kv {
class GameObject;
}

class ParkingPilot : public kv::Component {
  public:
    // Frames between one gesture ending and the next starting, so a run reads like play.
    int pauseFrames = 12;
    // Length of a drag on a car, in pixels.
    float dragPixels = 180.0f;
    // Levels won before going Home, when the mode was entered from the hub (the menu pilot's
    // round); entered straight (--scene), it plays on.
    int levelsPerVisit = 3;

    void Update() override;

    int swipes() const { return swipes_; }
    int buttonsPressed() const { return buttons_; }

  private:
    bool pressButton(kv::GameObject* screen, const char* path);
    bool swipeNextCar();

    std::string scene_;
    bool fromHub_ = false;
    int wait_ = 0;
    int swipes_ = 0;
    int buttons_ = 0;
};
