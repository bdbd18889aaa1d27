// What a collision callback receives: the other side, the relative velocity and the contact points.
#pragma once

#include <array>

#include <glm/glm.hpp>

namespace kv {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    glm::vec3 point{0.0f};    // world point between the two surfaces
    glm::vec3 normal{0.0f};   // unit, from the other collider towards this one
    float separation = 0.0f;  // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Valid only during the callback it is passed to; copy what must outlive it.
struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's attached body, or nullptr
    glm::vec3 relativeVelocity{0.0f};  // other's velocity minus this one's, at the moment of contact
    std::array<ContactPoint, kMaxContacts> contacts{};
    int contactCount = 0;  // 0 on exit

    GameObject& gameObject() const;  // the other collider's object
    Transform& transform() const;
    const ContactPoint& getContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace kv
