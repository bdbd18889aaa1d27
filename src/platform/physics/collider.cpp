// Colliders join the world when enabled and leave it when disabled, deactivated or destroyed.
#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world_impl.h"

namespace kv {

Collider::~Collider() {
    if (world_) world_->impl().release(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().getComponentInParent<Rigidbody>();
}

void Collider::Awake() {}

void Collider::OnEnable() {
    PhysicsWorld* w = world_ ? world_ : PhysicsWorld::of(engine());
    if (w) w->impl().attach(*this);
}

void Collider::OnDisable() {
    if (world_) world_->impl().detach(*this);
}

void Collider::OnDestroy() {
    if (world_) world_->impl().release(*this);
}

glm::vec3 Collider::boundsMin() const {
    if (!world_ || proxy_ < 0) return glm::vec3(0.0f);
    PhysicsWorld::Impl& w = world_->impl();
    w.ensureTopology();
    const Proxy& p = w.proxies[static_cast<size_t>(proxy_)];
    if (!p.active || !p.object) return glm::vec3(0.0f);
    btVector3 lo, hi;
    p.object->getCollisionShape()->getAabb(p.object->getWorldTransform(), lo, hi);
    return toGlm(lo);
}

glm::vec3 Collider::boundsMax() const {
    if (!world_ || proxy_ < 0) return glm::vec3(0.0f);
    PhysicsWorld::Impl& w = world_->impl();
    w.ensureTopology();
    const Proxy& p = w.proxies[static_cast<size_t>(proxy_)];
    if (!p.active || !p.object) return glm::vec3(0.0f);
    btVector3 lo, hi;
    p.object->getCollisionShape()->getAabb(p.object->getWorldTransform(), lo, hi);
    return toGlm(hi);
}

}  // namespace kv
