// CameraMotor: keeps the run camera at its starting offset from the chosen runner, height clamped;
// under the reduced-motion choice it eases sideways and up and down instead of snapping.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "progress/Strings.h"

class CameraMotor : public kv::Component {
  public:
    kv::Ref<kv::GameObject> lookAt;
    glm::vec3 StartOffset{0.0f};
    glm::vec3 moveVector{0.0f};
    float transition = 0.0f;
    float animationduration = 4.0f;
    float CamerabehindPlayer = -0.8f;
    kv::Ref<kv::GameObject> janGameObject;
    kv::Ref<kv::GameObject> AvniGameObject;
    glm::vec3 animationCameraOffset{0.0f, 5.0f, 1.0f};
    Strings prefstring;

    static constexpr float kMinHeight = 2.0f;
    static constexpr float kMaxHeight = 10.0f;
    // With the reduced-motion choice ("ReducedMotion" 1) the view keeps pace with the runner along
    // the street but closes only part of each sideways or vertical step per frame: a lane change,
    // a climb or a jetpack's lift no longer swings the whole picture with it (a jump is the body's
    // pose, not the runner's place, so it never moved the view). Seconds for the gap to shrink to
    // about a third (1/e). The view never trails the rigid follow by more than kSteadyMaxLag, so a
    // jetpack's lift keeps the runner in the picture.
    static constexpr float kSteadySideSeconds = 0.3f;
    static constexpr float kSteadyHeightSeconds = 0.8f;
    static constexpr float kSteadyMaxLag = 1.5f;
    bool reducedMotion = false;

    void Start() override;
    void LateUpdate() override { moveCamera(); }
    // One follow step; the routine of the same name would do exactly this and wait a frame.
    void moveCamera();
    // The in-run settings call this when the player flips the choice.
    void setReducedMotion(bool on) { reducedMotion = on; }
};
