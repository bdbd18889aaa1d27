// Taps on scene objects: when the pointer goes down, the nearest solid collider under it tells the
// components of its object that implement PointerDownHandler.
#pragma once

#include <glm/vec2.hpp>

#include "platform/core/engine_system.h"

namespace kv {

class Engine;
class GameObject;

// Implemented by components that react to being tapped or clicked. The call reaches every such
// component of the hit object, enabled or not, as long as the object is active.
class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void OnMouseDown() = 0;
};

// Looks through the main camera at the start of each frame, after input has been polled (add it
// after the input system). Widgets do not stop the pick: handlers ask the input layer themselves
// whether the pointer is over the interface. Triggers are looked through.
class PointerPick final : public EngineSystem {
  public:
    static PointerPick& install(Engine& engine);
    static PointerPick* of(Engine& engine);

    void beginFrame(Engine& engine) override;

    // The object whose solid collider is nearest under the screen point (pixels, origin bottom-left)
    // seen through the main camera; nullptr when none or there is no camera or physics.
    static GameObject* objectAt(Engine& engine, glm::vec2 screen);
    // Picks at the point and tells the hit object's handlers; the object, or nullptr.
    static GameObject* press(Engine& engine, glm::vec2 screen);
    // Presses delivered so far.
    int presses() const { return presses_; }

  private:
    int presses_ = 0;
};

}  // namespace kv
