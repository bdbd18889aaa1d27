/*
 * While play is on, Update projects the pointer's press and release onto the swipe plane and
 * passes the pair to evaluate, which launches the car in CurrentCar through StarMove or lets it go
 * through cancel. A zero vector means a point is not recorded yet, so both are zeroed once a pair
 * is judged. CurrentCar is only read and cleared here; with none set, a swipe launches nothing.
 */
#include "parking/PlayerMovements.h"

#include <cmath>

#include "parking/Car.h"
#include "parking/LevelManagers.h"
#include "platform/core/engine.h"
#include "platform/core/ray.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "progress/tag_names.h"

kv::InstanceSlot<PlayerMovements> PlayerMovements::instance;

void PlayerMovements::Awake() {
    instance.claim(this, kv::InstancePolicy::KeepFirst);
}
void PlayerMovements::OnDestroy() {
    instance.release(this);
}

glm::vec3 PlayerMovements::worldPoint(glm::vec2 screen) const {
    const kv::Camera* camera = cam ? cam->getComponent<kv::Camera>() : nullptr;
    if (!camera) camera = kv::Camera::main(engine());
    if (!camera) return glm::vec3(0.0f);
    const kv::Ray ray = camera->screenPointToRay(screen);
    // Only a ray heading down to the plane from above it meets the lot.
    const float rise = ray.direction.y;
    const float above = ray.origin.y - kSwipePlaneHeight;
    if (rise >= -1e-6f || above <= 0.0f) return glm::vec3(0.0f);
    // The ray drops -rise per unit of length: from 10 above the plane with rise -0.5, it meets the
    // plane at distance 20.
    return ray.getPoint(above / -rise);
}

void PlayerMovements::Update() {
    if (!play) return;
    const kv::InputSystem& input = kv::InputSystem::of(engine());
    if (input.getMouseButtonDown(0) && !input.isPointerOverUi()) {
        startPosition = worldPoint(input.mousePosition());
        // Forgets an earlier release, so the new press cannot be paired with it.
        endPosition = glm::vec3(0.0f);
    }
    if (input.getMouseButtonUp(0) && !input.isPointerOverUi())
        endPosition = worldPoint(input.mousePosition());
    evaluate();
}

void PlayerMovements::evaluate() {
    const glm::vec3 zero(0.0f);
    if (startPosition == zero || endPosition == zero) return;
    if (startPosition != endPosition) {
        const float dx = std::fabs(endPosition.x - startPosition.x);
        const float dz = std::fabs(endPosition.z - startPosition.z);
        // A drag of 3 in x and 1 in z goes along x; an extent of exactly 2 still cancels.
        if (dx > dz) {
            if (dx > kSwipeThreshold)
                StarMove(endPosition.x > startPosition.x ? 1 : -1);
            else
                cancel();
        } else {
            if (dz > kSwipeThreshold)
                StarMove(endPosition.z > startPosition.z ? 1 : -1);
            else
                cancel();
        }
    } else {
        cancel();
    }
    startPosition = zero;
    endPosition = zero;
}

void PlayerMovements::cancel() {
    // The tag is given back before the reset, while the car can still be reached.
    if (kv::GameObject* car = CurrentCar.get()) car->setTag(tag_names::kDraggable);
    CurrentCar.reset();
}

void PlayerMovements::StarMove(int dir) {
    startPosition = glm::vec3(0.0f);
    endPosition = glm::vec3(0.0f);
    kv::GameObject* object = CurrentCar.get();
    if (!object) return;
    // A car already driving is not launched again and adds no move, though it is still deselected.
    // ParkingHint watches this count to know when to hide.
    if (Car* car = object->getComponent<Car>(); car && !car->drive) {
        car->setEnabled(true);
        car->direction = dir;
        car->StartMoving();
        if (LevelManagers* level = LevelManagers::instance.get()) ++level->moves;
    }
    CurrentCar.reset();
}
