// The physics service: a Bullet world kept in step with the scene, contact dispatch and queries.
#pragma once

#include "platform/core/ray.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine_system.h"

namespace kv {

class Engine;
class Collider;
class Rigidbody;
class CharacterController;
class Transform;
class GameObject;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Rigidbody* rigidbody() const;  // the hit collider's attached body, or nullptr
    Transform* transform() const;  // the hit collider's transform, or nullptr
};

enum class QueryTriggers { UseGlobal, Ignore, Collide };

constexpr uint32_t kAllLayers = 0xffffffffu;
constexpr int kLayerCount = 32;

// The ray from the camera through a screen point. Screen pixels have their origin at the
// bottom-left corner, y up; `view` and `projection` are the camera's (OpenGL clip conventions).
Ray screenPointToRay(const glm::vec2& screenPixel, const glm::vec2& screenSize, const glm::mat4& view,
                     const glm::mat4& projection);

// Added to the engine as a system and registered in engine.services(); colliders and bodies
// find it there when they are enabled. Each fixed step: game-code moves of transforms are
// taken over, the world steps, dynamic bodies write their poses back, and trigger and
// collision contacts are dispatched to every component of each side's object (enabled or
// not, as long as the object is active and not being destroyed). Callbacks may deactivate or
// destroy objects. Per step: enters, then stays, then exits; exits owed by colliders that
// left between steps come first, and a destroyed collider settles them when it goes.
// Who meets whom: a collider with no Rigidbody or CharacterController on itself or an
// ancestor is static, and two static colliders never meet. Triggers meet anything else.
// Two solid colliders report collisions only when one is a non-kinematic body's shape.
// Colliders of one body or mover never meet each other. Shapes that merely touch are apart.
// Ownership is worked out when colliders, bodies and movers come and go, not on re-parenting.
class PhysicsWorld : public EngineSystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Adds a world to the engine's systems and registers it in its services; the engine owns it.
    static PhysicsWorld& install(Engine& engine);
    // The world registered in this engine's services, or nullptr.
    static PhysicsWorld* of(Engine& engine);

    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& g);
    // Sets Bullet's memory aside for those of `colliders` that have never been in the world
    // (pooled copies built inactive), so their first use in a running game asks the C heap
    // for nothing.
    void reserveFor(const std::vector<Collider*>& colliders);

    // Queries. The nearest hit along the ray within maxDistance; false and hit untouched when none.
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                 uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = kAllLayers,
                 QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Every hit along the ray, nearest first, appended to `out` (cleared first). Returns the count.
    int raycastAll(const Ray& ray, std::vector<RaycastHit>& out,
                   float maxDistance = std::numeric_limits<float>::infinity(),
                   uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Colliders whose shape overlaps the sphere, appended to `out` (cleared first). Returns the count.
    int overlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                      uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Whether queries with QueryTriggers::UseGlobal see trigger colliders (default true).
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    // Objects on layers a and b (GameObject::layer, 0..31) neither collide nor report contacts.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;

    // Takes over transforms changed by game code now; steps and queries do it themselves.
    void syncTransforms();
    // One step of `seconds` plus contact dispatch; what fixedStep runs.
    void simulate(float seconds);

    // Figures for diagnostics and tests.
    int colliderCount() const;
    int bodyCount() const;
    int contactPairCount() const;

    // EngineSystem
    void fixedStep(Engine& engine, float stepSeconds) override;
    void sceneUnloading(Engine& engine) override;
    void sceneLoaded(Engine& engine) override;
    void shutdown(Engine& engine) override;

    // Used by Collider, Rigidbody and CharacterController; not for game code.
    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers_ = true;
};

}  // namespace kv
