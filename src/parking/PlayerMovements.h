// The swipe reader: a press and a release of the pointer, as points of the lot's plane under the
// parking camera, launch the selected car along its axis or cancel the selection.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/single_instance.h"

namespace kv {
class GameObject;
}

class PlayerMovements : public kv::Component {
  public:
    static kv::InstanceSlot<PlayerMovements> instance;

    glm::vec3 startPosition{0.0f};
    glm::vec3 endPosition{0.0f};
    kv::Ref<kv::GameObject> CurrentCar;
    bool play = true;
    kv::Ref<kv::GameObject> cam;

    // A drag of this many world units or less along its longer extent cancels.
    static constexpr float kSwipeThreshold = 2.0f;
    // Swipes are measured on the plane parallel to the lot through the middle of the cars' bodies,
    // where the finger lands on a car. Measured there, world x and z are the lot's own axes at one
    // scale, so a drag launches as easily up the screen as across it under a tilted camera; a
    // point of that plane is never the zero vector that stands for "no press".
    static constexpr float kSwipePlaneHeight = 0.7f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Launches the selected car towards growing (+1) or falling (-1) world x or z.
    void StarMove(int direction);
    // Compares the recorded press and release once both are set (what the frame tick does after
    // reading the pointer): the longer of the world x and z extents decides, z on a tie.
    void evaluate();
    // The point of the swipe plane under a screen pixel, through the camera of `cam` (else the
    // main camera); zero when there is no camera or the pixel's ray never meets the plane.
    glm::vec3 worldPoint(glm::vec2 screen) const;

  private:
    void cancel();
};
