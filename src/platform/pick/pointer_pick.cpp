/*
 * When mouse button 0 goes down, beginFrame passes the pointer position to press, which has
 * objectAt cast a ray from the main camera and then calls the handlers on the object hit. Both
 * helpers are static, so they also work without an installed PointerPick.
 */
#include "platform/pick/pointer_pick.h"

#include <memory>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace kv {

PointerPick& PointerPick::install(Engine& engine) {
    // A repeated install returns the registered instance; a second system would deliver each click
    // twice.
    if (PointerPick* existing = of(engine)) return *existing;
    auto& system = engine.addSystem(std::make_unique<PointerPick>());
    // Ownership went to addSystem, so the services get only a pointer, which lets of() find it.
    engine.services().provideBorrowed<PointerPick>(&system);
    return system;
}

PointerPick* PointerPick::of(Engine& engine) {
    return engine.services().get<PointerPick>();
}

GameObject* PointerPick::objectAt(Engine& engine, glm::vec2 screen) {
    Camera* camera = Camera::main(engine);
    PhysicsWorld* world = PhysicsWorld::of(engine);
    if (!camera || !world) return nullptr;
    RaycastHit hit;
    if (!world->raycast(camera->screenPointToRay(screen), hit, camera->farClipPlane, kAllLayers,
                        QueryTriggers::Ignore))
        return nullptr;
    return hit.collider ? &hit.collider->gameObject() : nullptr;
}

GameObject* PointerPick::press(Engine& engine, glm::vec2 screen) {
    GameObject* object = objectAt(engine, screen);
    if (!object || !object->activeInHierarchy()) return nullptr;
    // Handlers may deactivate or destroy things; the list is walked by index and re-checked.
    const auto& components = object->components();
    // The size is read again on each pass because a handler may change the list.
    for (size_t i = 0; i < components.size(); ++i)
        if (auto* handler = dynamic_cast<PointerDownHandler*>(components[i].get())) handler->OnMouseDown();
    return object;
}

void PointerPick::beginFrame(Engine& engine) {
    const InputSystem& input = InputSystem::of(engine);
    if (!input.getMouseButtonDown(0)) return;
    // Counts hits on active objects, even those without a handler; direct calls to press() are not
    // counted.
    if (press(engine, input.mousePosition())) ++presses_;
}

}  // namespace kv
