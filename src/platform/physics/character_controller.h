// Our own character mover: a capsule moved by collide-and-slide over convex sweeps.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/physics/collider.h"

namespace kv {

// Where the last Move touched something; a bit set.
enum CollisionFlags : uint32_t {
    CollisionNone = 0,
    CollisionSides = 1u << 0,
    CollisionAbove = 1u << 1,
    CollisionBelow = 1u << 2,
};
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

// An upright capsule (along world Y) at the object's position + center. It is moved only by
// Move (or by game code setting the transform); it is never pushed by bodies. It collides
// with non-trigger colliders, passes through triggers (which report it) and counts as a
// moving body for contacts. center, height and radius come from the Collider/fields below.
class CharacterController : public Collider {
  public:
    float height = 2.0f;  // total, caps included; never less than twice the radius
    float radius = 0.5f;
    float stepOffset = 0.3f;         // ledges up to this height are climbed while walking
    float skinWidth = 0.08f;         // gap kept to surfaces so sweeps start outside them
    float slopeLimit = 45.0f;        // degrees; steeper ground counts as a side, not below
    float minMoveDistance = 0.001f;  // shorter moves are skipped (still reported grounded)
    // When false, rigid bodies pass through the capsule and no collision contacts are
    // reported for it; the mover itself still stops at solid colliders, and triggers still fire.
    bool detectCollisions = true;

    ColliderShape shape() const override { return ColliderShape::Capsule; }

    // Moves by `motion` (world units), sliding along what it hits. Returns where it was touched.
    // Without a world the object simply moves by `motion` and no flags are reported.
    CollisionFlags Move(const glm::vec3& motion);
    // Touched ground during the last Move.
    bool isGrounded() const { return (flags_ & CollisionBelow) != 0; }
    CollisionFlags collisionFlags() const { return flags_; }
    // Distance actually travelled by the last Move divided by the frame time it ran in.
    const glm::vec3& velocity() const { return velocity_; }

  private:
    friend class PhysicsWorld;
    CollisionFlags flags_ = CollisionNone;
    glm::vec3 velocity_{0.0f};
};

}  // namespace kv
