// Colliders join the world when enabled and leave it when disabled, deactivated or destroyed.
#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world_impl.h"

namespace kv {

// Ties a collider's component callbacks to its slot in a physics world: enabling attaches it,
// disabling detaches it, and both ways of destroying it release it. The bounds come from the
// Bullet object behind that slot, so they exist only while the slot is active.
Collider::~Collider() {
    if (world_) world_->impl().release(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().getComponentInParent<Rigidbody>();
}

void Collider::Awake() {}

void Collider::OnEnable() {
    // A world that is already set wins over the engine's; with neither, the collider stays out.
    PhysicsWorld* w = world_ ? world_ : PhysicsWorld::of(engine());
    if (w) w->impl().attach(*this);
}

void Collider::OnDisable() {
    if (world_) world_->impl().detach(*this);
}

void Collider::OnDestroy() {
    if (world_) world_->impl().release(*this);
}

bool Collider::worldAabb(glm::vec3& lo, glm::vec3& hi) const {
    if (!world_ || proxy_ < 0) return false;
    PhysicsWorld::Impl& w = world_->impl();
    w.ensureTopology();
    const Proxy& p = w.proxies[static_cast<size_t>(proxy_)];
    if (!p.active || !p.object) return false;
    btVector3 min, max;
    p.object->getCollisionShape()->getAabb(p.object->getWorldTransform(), min, max);
    lo = toGlm(min);
    hi = toGlm(max);
    return true;
}

glm::vec3 Collider::boundsMin() const {
    // worldAabb writes nothing when it fails, so these zeros are what the caller then gets.
    glm::vec3 lo(0.0f), hi(0.0f);
    worldAabb(lo, hi);
    return lo;
}

glm::vec3 Collider::boundsMax() const {
    glm::vec3 lo(0.0f), hi(0.0f);
    worldAabb(lo, hi);
    return hi;
}

}  // namespace kv
