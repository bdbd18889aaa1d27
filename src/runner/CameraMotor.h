// CameraMotor: keeps the run camera at its starting offset from the chosen runner, height clamped.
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

    void Start() override;
    void LateUpdate() override { moveCamera(); }
    // One follow step; the routine of the same name would do exactly this and wait a frame.
    void moveCamera();
};
