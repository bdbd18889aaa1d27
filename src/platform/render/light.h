// A directional light component (it shines along its object's +Z) and the scene-wide ambient and fog.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace kv {

class Light : public Component {
  public:
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;

    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Enabled lights on active objects; the renderer uses the first one.
    static const std::vector<Light*>& allLights();
    // World direction in which the light travels.
    glm::vec3 direction() const;
};

// Global look of the world, read by the renderer every frame.
struct RenderSettings {
    glm::vec3 ambientLight{0.36f, 0.38f, 0.44f};
    bool fog = false;
    glm::vec3 fogColor{0.75f, 0.82f, 0.9f};
    float fogStartDistance = 60.0f;  // linear fog, distance from the camera
    float fogEndDistance = 220.0f;

    static RenderSettings& current();
    // Back to the values above (a scene load starts from them).
    static void reset();
};

}  // namespace kv
