// Rigidbody settings and motion, applied to its Bullet body when it has one and kept otherwise.
#include "platform/physics/rigidbody.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world_impl.h"

namespace kv {

namespace {

// A short-lived view of a body that is in the simulation. It tests true only when there is a
// Bullet rigid body to write to; otherwise callers fall back to the component's own fields. The
// pointers reach into the world's vectors, so fetch a fresh one per call and never store it.
struct Live {
    PhysicsWorld::Impl* world = nullptr;
    Body* body = nullptr;
    Proxy* proxy = nullptr;
    btRigidBody* rigid = nullptr;
    explicit operator bool() const { return rigid != nullptr; }
};

// Looks up the body slot, then the proxy of the collider that serves as its shape. A null world, a
// negative slot, an inactive body or one without a shape collider gives an empty result.
Live liveOf(PhysicsWorld* world, int slot) {
    Live l;
    if (!world || slot < 0) return l;
    l.world = &world->impl();
    // Must run before the slot is read: a pending rebuild can change which collider is the
    // primary.
    l.world->ensureTopology();
    Body& b = l.world->bodies[static_cast<size_t>(slot)];
    if (!b.used || !b.active || b.primary < 0) return l;
    l.body = &b;
    l.proxy = &l.world->proxies[static_cast<size_t>(b.primary)];
    l.rigid = btRigidBody::upcast(l.proxy->object.get());
    return l;
}

// Mass, flags, damping, gravity and locks onto the live body after a setting changed.
void reapply(PhysicsWorld* world, int slot) {
    Live live = liveOf(world, slot);
    if (live) live.world->bodyMass(*live.proxy, *live.world->bodies[static_cast<size_t>(slot)].rb);
}

}  // namespace

// Covers a component destroyed while still registered, so the world's table keeps no pointer to
// it.
Rigidbody::~Rigidbody() {
    if (world_) world_->impl().release(*this);
}

void Rigidbody::Awake() {}

// Prefers the world already stored and looks one up through the engine only when there is none.
// Without any world the component just keeps its settings and velocities.
void Rigidbody::OnEnable() {
    PhysicsWorld* w = world_ ? world_ : PhysicsWorld::of(engine());
    if (w) w->impl().attach(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->impl().detach(*this);
}

void Rigidbody::OnDestroy() {
    if (world_) world_->impl().release(*this);
}

void Rigidbody::setMass(float mass) {
    // Keeps mass_ above zero: addForce divides by it, and Bullet takes zero mass to mean an
    // immovable body.
    mass_ = mass > 0.0f ? mass : 1e-4f;
    reapply(world_, body_);
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    reapply(world_, body_);
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    Live live = liveOf(world_, body_);
    if (!live) return;
    live.world->bodyMass(*live.proxy, *this);
    if (kinematic) {
        live.rigid->setLinearVelocity(btVector3(0, 0, 0));
        live.rigid->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Bullet derives a kinematic body's velocity from the gap between this transform and the
    // current one, so a stale value would show up as a burst of speed.
    live.rigid->setInterpolationWorldTransform(live.rigid->getWorldTransform());
}

void Rigidbody::setConstraints(RigidbodyConstraints constraints) {
    // Bits outside FreezeAll are dropped.
    constraints_ = constraints & RigidbodyConstraints::FreezeAll;
    Live live = liveOf(world_, body_);
    if (!live) return;
    live.world->bodyMass(*live.proxy, *this);
    // Locked axes stop now, not after the next step.
    btVector3 v = live.rigid->getLinearVelocity() * live.rigid->getLinearFactor();
    // The factors are read after bodyMass so they reflect the new locks. With a linear factor of
    // (1, 0, 1), a velocity of (2, -5, 3) becomes (2, 0, 3).
    btVector3 w = live.rigid->getAngularVelocity() * live.rigid->getAngularFactor();
    live.rigid->setLinearVelocity(v);
    live.rigid->setAngularVelocity(w);
    // The axis locks work from this pose, so a new lock holds the body where it is now.
    live.body->before = live.rigid->getWorldTransform();
}

void Rigidbody::setDrag(float drag) {
    drag_ = drag < 0.0f ? 0.0f : drag;
    reapply(world_, body_);
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = drag < 0.0f ? 0.0f : drag;
    reapply(world_, body_);
}

void Rigidbody::setDetectCollisions(bool detect) {
    detectCollisions_ = detect;
    Live live = liveOf(world_, body_);
    if (!live) return;
    live.world->bodyMass(*live.proxy, *this);
    // The filter depends on the setting just changed, so it is refreshed for the collider acting
    // as the body's shape.
    live.world->refreshFilter(live.body->primary);
}

glm::vec3 Rigidbody::velocity() const {
    Live live = liveOf(world_, body_);
    return live ? toGlm(live.rigid->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    Live live = liveOf(world_, body_);
    if (live) {
        // Multiplying by the factor keeps frozen axes at zero.
        live.rigid->setLinearVelocity(toBt(v) * live.rigid->getLinearFactor());
    } else {
        velocity_ = v;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    Live live = liveOf(world_, body_);
    return live ? toGlm(live.rigid->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    Live live = liveOf(world_, body_);
    if (live) {
        live.rigid->setAngularVelocity(toBt(w) * live.rigid->getAngularFactor());
    } else {
        angularVelocity_ = w;
    }
}

glm::vec3 Rigidbody::position() const {
    return gameObject().transform().position();
}

// Teleports: the transform is written first and the Bullet body is then placed from its matrix. A
// pending movePosition target is cancelled, while a rotation target stays.
void Rigidbody::setPosition(const glm::vec3& p) {
    Transform& t = gameObject().transform();
    t.setPosition(p);
    Live live = liveOf(world_, body_);
    if (!live) return;
    live.body->hasTargetPosition = false;
    live.world->placeObject(*live.proxy, t.localToWorldMatrix());
    // Restarts the axis locks from the new pose, so the jump does not count as movement within a
    // step.
    live.body->before = live.rigid->getWorldTransform();
}

glm::quat Rigidbody::rotation() const {
    return gameObject().transform().rotation();
}

void Rigidbody::setRotation(const glm::quat& q) {
    Transform& t = gameObject().transform();
    t.setRotation(q);
    Live live = liveOf(world_, body_);
    if (!live) return;
    live.body->hasTargetRotation = false;
    live.world->placeObject(*live.proxy, t.localToWorldMatrix());
    live.body->before = live.rigid->getWorldTransform();
}

// A live kinematic body only records the target here, so position() still returns the old place,
// and a later call replaces an earlier target. Any other body is teleported at once.
void Rigidbody::movePosition(const glm::vec3& p) {
    Live live = liveOf(world_, body_);
    if (live && isKinematic_) {
        live.body->hasTargetPosition = true;
        live.body->targetPosition = p;
    } else {
        setPosition(p);
    }
}

void Rigidbody::moveRotation(const glm::quat& q) {
    Live live = liveOf(world_, body_);
    if (live && isKinematic_) {
        live.body->hasTargetRotation = true;
        live.body->targetRotation = glm::normalize(q);
    } else {
        setRotation(q);
    }
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    Live live = liveOf(world_, body_);
    if (!live) {
        // Without a live body only the instant modes count, going into the kept velocity; an
        // impulse of 10 on mass 2 adds 5. Force and Acceleration need a step to act over and are
        // dropped.
        if (mode == ForceMode::VelocityChange) velocity_ += force;
        if (mode == ForceMode::Impulse) velocity_ += force / mass_;
        return;
    }
    if (isKinematic_) return;
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force:
            live.rigid->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides force by mass, so multiplying first cancels it: 3 on mass 4 applies
            // 12, which accelerates by 3.
            live.rigid->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            live.rigid->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            live.rigid->setLinearVelocity(live.rigid->getLinearVelocity() +
                                          f * live.rigid->getLinearFactor());
            break;
    }
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    Live live = liveOf(world_, body_);
    if (!live) {
        // Only VelocityChange can be kept, since the other modes need the inertia of a live body.
        if (mode == ForceMode::VelocityChange) angularVelocity_ += torque;
        return;
    }
    if (isKinematic_) return;
    const btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force:
            live.rigid->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // Torque that gives this angular acceleration through the body's own inertia.
            const btMatrix3x3 inertia = live.rigid->getInvInertiaTensorWorld().inverse();
            live.rigid->applyTorque(inertia * t);
            break;
        }
        case ForceMode::Impulse:
            live.rigid->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            live.rigid->setAngularVelocity(live.rigid->getAngularVelocity() +
                                           t * live.rigid->getAngularFactor());
            break;
    }
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    Live live = liveOf(world_, body_);
    // Without a live body the point of application is ignored and only the linear part is kept;
    // for a live kinematic body addForce does nothing.
    if (!live || isKinematic_) {
        addForce(force, mode);
        return;
    }
    // The lever arm runs from the centre of mass in world axes. A force of (0, 10, 0) at an offset
    // of (2, 0, 0) gives a torque of (0, 0, 20).
    const btVector3 rel = toBt(worldPoint) - live.rigid->getCenterOfMassPosition();
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force:
            live.rigid->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            live.rigid->applyForce(f * mass_, rel);
            break;
        case ForceMode::Impulse:
            live.rigid->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            // Scaled by mass so the linear velocity changes by exactly `force` on free axes; the
            // spin still depends on the inertia.
            live.rigid->applyImpulse(f * mass_, rel);
            break;
    }
}

}  // namespace kv
