// A directional light component (it shines along its object's +Z) and the scene-wide ambient and fog.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace kv {

class Engine;
struct RenderRegistry;

class Light : public Component {
  public:
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;

    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The engine's enabled lights on active objects; the renderer uses the first one.
    static const std::vector<Light*>& allLights(Engine& engine);
    // World direction in which the light travels.
    glm::vec3 direction() const;

  private:
    void leaveList();
    RenderRegistry* registry_ = nullptr;  // the engine's, while listed there
};

// Global look of an engine's world, read by the renderer every frame.
struct RenderSettings {
    glm::vec3 ambientLight{0.36f, 0.38f, 0.44f};
    bool fog = false;
    glm::vec3 fogColor{0.75f, 0.82f, 0.9f};
    float fogStartDistance = 60.0f;  // linear fog, distance from the camera
    float fogEndDistance = 220.0f;

    // The engine's settings (each engine has its own).
    static RenderSettings& of(Engine& engine);
    // Back to the values above (a scene that sets its own look starts from them).
    static void reset(Engine& engine);
};

}  // namespace kv
