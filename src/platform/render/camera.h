// The camera component: perspective projection, clear colour, frustum, world-to-screen and picking.
// The camera looks along its +Z with +Y up and +X to the right of the picture.
// Screen points are in pixels with (0,0) at the bottom-left corner of the screen, y upwards.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/geometry.h"

namespace kv {

class Engine;
struct RenderRegistry;

class Camera : public Component {
  public:
    // Configuration.
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    bool clearColor = true;  // false: keep what earlier cameras drew, clear depth only
    float depth = 0.0f;      // cameras draw in increasing depth order

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The engine's enabled cameras on active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras(Engine& engine);
    // The engine's first enabled camera tagged "MainCamera", else its first enabled camera, else nullptr.
    static Camera* main(Engine& engine);

    // Width over height of the screen (Screen::aspect()).
    float aspect() const;
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }
    Frustum frustum() const;

    // Pixel position (bottom-left origin) in x, y and the distance in front of the camera in z
    // (negative behind it).
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    // The ray from the camera through a pixel (bottom-left origin); z of the point is ignored.
    Ray screenPointToRay(const glm::vec2& screen) const;
    // Point at `distance` in front of the camera under the pixel.
    glm::vec3 screenToWorldPoint(const glm::vec3& screenAndDistance) const;

  private:
    void leaveList();
    RenderRegistry* registry_ = nullptr;  // the engine's, while listed there
};

}  // namespace kv
