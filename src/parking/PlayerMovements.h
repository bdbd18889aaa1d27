// The swipe reader: a press and a release of the pointer, as world points through the parking
// camera, launch the selected car along its axis or cancel the selection.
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

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Launches the selected car towards growing (+1) or falling (-1) world x or z.
    void StarMove(int direction);
    // Compares the recorded press and release once both are set (what the frame tick does after
    // reading the pointer).
    void evaluate();
    // The world point of a screen point: through the main camera at the depth the camera object's
    // local z gives, offset by the camera object's local x and y.
    glm::vec3 worldPoint(glm::vec2 screen) const;

  private:
    void cancel();
};
