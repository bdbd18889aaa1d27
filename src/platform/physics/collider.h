// Collision shapes on scene objects: the base Collider and the box, sphere and capsule shapes.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace kv {

class PhysicsWorld;
class Rigidbody;
struct Ray;
struct RaycastHit;

enum class ColliderShape : uint8_t { Box, Sphere, Capsule };

// A collision volume that follows its scene object's transform. Its public fields are
// configuration; a change is picked up before the next physics step or query.
// While disabled, inactive or destroyed it is out of the world, and every trigger or
// collision contact it had ends with an exit on the other side.
class Collider : public Component {
  public:
    ~Collider() override;

    // A trigger reports enter/stay/exit contacts and never pushes anything.
    bool isTrigger = false;
    // Offset of the shape from the object's origin, in the object's local space.
    glm::vec3 center{0.0f};

    virtual ColliderShape shape() const = 0;

    // The Rigidbody on this object or its nearest ancestor, or nullptr.
    Rigidbody* attachedRigidbody() const;
    // The world this collider is registered with, or nullptr when it is not in one.
    PhysicsWorld* world() const { return world_; }
    // World-space bounding box of the shape as of the last sync; both zero when out of the world.
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;
    // A ray test against this collider alone (what a tap on a single object needs).
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;
    friend class PhysicsWorldAccess;
    // The world's box around the shape; false (and nothing written) while not in a world.
    bool worldAabb(glm::vec3& lo, glm::vec3& hi) const;
    PhysicsWorld* world_ = nullptr;
    int32_t proxy_ = -1;  // slot in the world's proxy table while registered
};

class BoxCollider : public Collider {
  public:
    // Full edge lengths in local units (scaled by the object's scale).
    glm::vec3 size{1.0f};
    ColliderShape shape() const override { return ColliderShape::Box; }
};

class SphereCollider : public Collider {
  public:
    // Scaled by the largest axis of the object's scale.
    float radius = 0.5f;
    ColliderShape shape() const override { return ColliderShape::Sphere; }
};

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    // Total height including both caps; never less than twice the radius.
    float height = 2.0f;
    // Local axis the capsule runs along: 0 = X, 1 = Y, 2 = Z.
    int direction = 1;
    ColliderShape shape() const override { return ColliderShape::Capsule; }
};

}  // namespace kv
