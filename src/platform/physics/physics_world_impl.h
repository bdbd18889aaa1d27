// Inside of the physics service: Bullet objects, the proxy and body tables, contact tracking.
// Only the physics folder includes this; game code uses physics.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/object.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace kv {

inline btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// Private members of the components, reached from the world's code.
struct PhysicsWorldAccess {
    static PhysicsWorld*& world(Collider& c) { return c.world_; }
    static int32_t& proxy(Collider& c) { return c.proxy_; }
    static int32_t proxy(const Collider& c) { return c.proxy_; }
    static PhysicsWorld*& world(Rigidbody& b) { return b.world_; }
    static int32_t& body(Rigidbody& b) { return b.body_; }
    static glm::vec3& keptVelocity(Rigidbody& b) { return b.velocity_; }
    static glm::vec3& keptAngularVelocity(Rigidbody& b) { return b.angularVelocity_; }
};

// What a collider's Bullet shape was built from; a change means a rebuild.
struct ShapeKey {
    ColliderShape kind = ColliderShape::Box;
    glm::vec3 dims{0.0f};  // box size, or (radius, height, direction) for the round shapes
    glm::vec3 center{0.0f};
    glm::vec3 scale{0.0f};
    bool operator==(const ShapeKey&) const = default;
};

// One collider's presence in the world. Slots are reused; a slot holds its collider until the
// collider is destroyed, also while inactive (then it is in the world with empty filter masks).
struct Proxy {
    Collider* collider = nullptr;
    ObjectId id{};
    CharacterController* character = nullptr;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> sweepShape;  // the mover's capsule grown by its skin
    ShapeKey key{};
    glm::mat4 seen{0.0f};    // world matrix last taken over from the transform
    glm::vec3 offset{0.0f};  // shape centre from the object's origin, scaled, in object axes
    int body = -1;           // body slot when this collider is that body's shape
    int follows = -1;        // body slot whose velocity this collider reports
    uint32_t owner = 0;      // the Rigidbody or mover it moves with (id index + 1); 0 = static
    int layer = 0;
    bool used = false;
    bool active = false;
    bool inWorld = false;   // its object is in Bullet's world (an inactive one's is taken out)
    int broadphaseId = -1;  // its broadphase proxy's id while it is out
    bool trigger = false;
    bool noResponse = false;  // a mover or body that other bodies pass through
    bool dynamic = false;     // the shape of a non-kinematic body
};

struct Body {
    Rigidbody* rb = nullptr;
    ObjectId id{};
    int primary = -1;  // proxy slot of the collider that is its shape, or -1
    bool used = false;
    bool active = false;
    bool hasTargetPosition = false;
    bool hasTargetRotation = false;
    glm::vec3 targetPosition{0.0f};
    glm::quat targetRotation{1, 0, 0, 0};
    btTransform before = btTransform::getIdentity();  // pose at the start of the step, for the axis locks
    glm::vec3 velocityBefore{0.0f};  // what a collision found in the step reports as its speed
};

enum class PairKind : uint8_t { Collision = 0, Trigger = 1 };

struct ContactSample {
    btVector3 onA, onB, normalOnB;
    float distance;
};

// A touching pair in one step. a is the manifold's first body.
struct PairState {
    uint64_t key = 0;
    int a = -1, b = -1;
    PairKind kind = PairKind::Trigger;
    bool delivered = false;  // its enter was dispatched, so it owes an exit
    bool dead = false;       // one side left the world; its exit is queued
    int sample = -1;         // index into the step's contact samples (collisions)
};

enum class EventType : uint8_t { Enter, Stay, Exit };

struct ContactEvent {
    EventType type = EventType::Enter;
    PairKind kind = PairKind::Trigger;
    int a = -1, b = -1;
    Ref<Collider> ca, cb;
    int pair = -1;  // index in the current pair list for enters (to mark delivery)
    int contactCount = 0;
    std::array<ContactSample, Collision::kMaxContacts> contacts{};
    glm::vec3 velocityA{0.0f}, velocityB{0.0f};
};

// Narrow phase runs only for pairs we report or resolve; Bullet's own test looks at sleep
// states, which we do not use.
class KvDispatcher : public btCollisionDispatcher {
  public:
    KvDispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& impl)
        : btCollisionDispatcher(config), impl_(impl) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    PhysicsWorld::Impl& impl() { return impl_; }

  private:
    PhysicsWorld::Impl& impl_;
};

class KvPairFilter : public btOverlapFilterCallback {
  public:
    explicit KvPairFilter(PhysicsWorld::Impl& impl) : impl_(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

  private:
    PhysicsWorld::Impl& impl_;
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    std::unique_ptr<KvDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<KvPairFilter> filter;

    std::vector<Proxy> proxies;
    std::vector<int> freeProxies;
    std::vector<uint64_t> activeSlots;  // a bit per proxy slot that is active, so a step walks only those
    std::vector<Body> bodies;
    std::vector<int> freeBodies;
    std::array<uint32_t, kLayerCount> layerMasks{};
    bool topologyDirty = false;

    // Contacts.
    std::vector<std::pair<int, int>> triggerHits;  // trigger pairs found overlapping in the step
    std::vector<PairState> previous, current;
    std::vector<ContactSample> samples;
    std::vector<ContactEvent> events, pendingExits;
    bool dispatching = false;

    // Registration (from the components).
    void attach(Collider& c);
    void detach(Collider& c);   // disabled or deactivated
    void release(Collider& c);  // destroyed
    void attach(Rigidbody& b);
    void detach(Rigidbody& b);
    void release(Rigidbody& b);

    // Bullet objects.
    bool canCollide(const Proxy& p, const Proxy& q) const;
    void filterOf(const Proxy& p, int& group, int& mask) const;
    void buildShape(Proxy& p, const ShapeKey& key);
    ShapeKey keyOf(const Proxy& p, const glm::vec3& scale) const;
    void createObject(int slot);
    void destroyObject(int slot);
    void insertObject(int slot);
    void takeOutObject(int slot);
    void setActive(int slot, bool active);
    void refreshFilter(int slot);
    void touch(btCollisionObject* object);
    void clearPairs(btCollisionObject* object);
    void placeObject(Proxy& p, const glm::mat4& world);
    void bodyMass(Proxy& p, Rigidbody& rb);
    void computeOwner(int slot, uint32_t& owner, int& follows) const;
    int choosePrimary(int bodySlot) const;
    void rebuildTopology();
    void ensureTopology() {
        if (topologyDirty) rebuildTopology();
    }

    // Steps.
    void sync();
    void syncBodies();
    void syncProxy(int slot);
    void afterStep();
    void applyLocks(Body& body, btRigidBody& rigid);
    btRigidBody* rigidOf(const Body& body) const;
    glm::vec3 velocityOf(int slot) const;

    // Contacts.
    void gatherContacts();
    void makeEvents();
    void dispatch();
    void deliver(ContactEvent& e);
    void queueExits(int slot);
    void flushExitsOf(int slot);
    bool stillThere(int slot, const Ref<Collider>& c) const;
};

}  // namespace kv
