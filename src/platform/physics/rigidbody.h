// A simulated body: mass, gravity, velocities, forces, axis locks, kinematic moves.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"

namespace kv {

class PhysicsWorld;

// Axis locks in world space; combine with | and test with has().
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) &
                                             static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
// True when every lock of `bits` is set in `value`.
constexpr bool has(RigidbodyConstraints value, RigidbodyConstraints bits) {
    return (value & bits) == bits;
}

enum class ForceMode {
    Force,           // mass × distance / s², applied over the step
    Acceleration,    // distance / s², applied over the step, mass ignored
    Impulse,         // mass × distance / s, applied at once
    VelocityChange,  // distance / s, applied at once, mass ignored
};

// The first enabled collider on this body's own object (solid before trigger) is its shape;
// its other colliders and those on children follow their transforms and report this body as
// their attachedRigidbody(). A body with no collider on its own object is not simulated.
// Setters work before the body is in a world and while it is out of one; the values are
// kept and applied when it (re)enters. Without a world the getters return the kept values.
class Rigidbody : public Component {
  public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    // A kinematic body is moved only by game code (movePosition / moveRotation / transform)
    // and pushes dynamic bodies without being pushed.
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    // Frozen axes keep the value they have when the lock is set, whatever collides with the body.
    void setConstraints(RigidbodyConstraints constraints);
    // Linear damping per second (0 = none) and angular damping.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    // Whether this body collides at all; triggers still see it when false.
    bool detectCollisions() const { return detectCollisions_; }
    void setDetectCollisions(bool detect);

    // World-space velocity in units per second; angular velocity in radians per second.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);

    // The body's pose in the world. Setting it teleports the body (and its object) at once.
    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& q);

    // Kinematic: moves there during the next step, sweeping what it touches. Dynamic: teleports.
    void movePosition(const glm::vec3& p);
    void moveRotation(const glm::quat& q);

    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;
    friend class PhysicsWorldAccess;
    PhysicsWorld* world_ = nullptr;
    int32_t body_ = -1;  // slot in the world's body table while registered

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    // Kept while out of a world.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
};

}  // namespace kv
