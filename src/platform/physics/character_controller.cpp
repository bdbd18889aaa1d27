// The character mover: push out of overlaps, lift by the step offset, slide sideways, settle down.
#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world_impl.h"

namespace kv {

namespace {

constexpr float kBackOff = 0.001f;  // stop this short of a hit so the next sweep starts outside
constexpr int kSlideIterations = 4;

// What the mover stops at: solid, live colliders that are not part of itself and whose layer meets its own.
struct MoverFilter {
    const PhysicsWorld::Impl* world;
    int self;
    bool accepts(const btCollisionObject* o) const {
        const int slot = o->getUserIndex();
        if (slot < 0 || slot == self) return false;
        const Proxy& p = world->proxies[static_cast<size_t>(slot)];
        const Proxy& me = world->proxies[static_cast<size_t>(self)];
        if (!p.used || !p.active || p.object.get() != o || p.trigger || p.noResponse) return false;
        if (p.owner != 0 && p.owner == me.owner) return false;
        return ((world->layerMasks[static_cast<size_t>(me.layer)] >> p.layer) & 1u) != 0;
    }
};

struct MoverSweep : btCollisionWorld::ClosestConvexResultCallback {
    MoverSweep(const btVector3& from, const btVector3& to, MoverFilter f)
        : ClosestConvexResultCallback(from, to), filter(f), direction((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we touch but move along or away from do not block; this is what lets a
        // mover slide along a wall it rests against.
        if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    MoverFilter filter;
    btVector3 direction;
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
    explicit Overlaps(MoverFilter f, const btCollisionObject* me) : filter(f), self(me) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = pt.getDistance();
        if (d < deepest) {
            deepest = d;
            // Bullet's normal points from B towards A; we want it pointing at the mover.
            push = a->getCollisionObject() == self ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
        }
        return 0;
    }
    MoverFilter filter;
    const btCollisionObject* self;
    float deepest = 0.0f;
    btVector3 push{0, 0, 0};
};

struct SweepHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
};

class Mover {
public:
    Mover(PhysicsWorld::Impl& world, int slot, const CharacterController& cc)
        : w_(world), slot_(slot), p_(world.proxies[static_cast<size_t>(slot)]), filter_{&world, slot} {
        const auto* capsule = static_cast<const btCapsuleShape*>(p_.shape.get());
        halfCylinder_ = capsule->getHalfHeight();
        cosSlope_ = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));
    }

    bool sweep(const glm::vec3& from, const glm::vec3& delta, SweepHit& hit) const {
        const float len = glm::length(delta);
        if (len < 1e-6f) return false;
        const btTransform a(btQuaternion::getIdentity(), toBt(from));
        const btTransform b(btQuaternion::getIdentity(), toBt(from + delta));
        MoverSweep cb(a.getOrigin(), b.getOrigin(), filter_);
        w_.world->convexSweepTest(static_cast<const btConvexShape*>(p_.sweepShape.get()), a, b, cb, 0.0f);
        if (!cb.hasHit()) return false;
        hit.distance = cb.m_closestHitFraction * len;
        hit.normal = toGlm(cb.m_hitNormalWorld.normalized());
        hit.point = toGlm(cb.m_hitPointWorld);
        return true;
    }

    // Where on the capsule a touch landed: its lower cap, its upper cap or its side.
    CollisionFlags classify(const glm::vec3& center, const SweepHit& hit) const {
        const float y = hit.point.y - center.y;
        if (y < -halfCylinder_ + 1e-4f && hit.normal.y > 0.0f) return CollisionBelow;
        if (y > halfCylinder_ - 1e-4f && hit.normal.y < 0.0f) return CollisionAbove;
        return CollisionSides;
    }

    void pushOut(glm::vec3& pos) {
        for (int i = 0; i < 4; ++i) {
            p_.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(pos)));
            Overlaps cb(filter_, p_.object.get());
            w_.world->contactTest(p_.object.get(), cb);
            if (cb.deepest >= -1e-4f) return;
            pos += toGlm(cb.push.normalized()) * (-cb.deepest + kBackOff);
        }
    }

    // Moves along `delta`, sliding over what it meets. `vertical` marks the settling pass,
    // which ends on the first walkable surface.
    void slide(glm::vec3& pos, const glm::vec3& delta, bool vertical, uint32_t& flags) const {
        glm::vec3 remaining = delta;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float len = glm::length(remaining);
            if (len < 1e-6f) return;
            SweepHit hit;
            if (!sweep(pos, remaining, hit)) {
                pos += remaining;
                return;
            }
            const glm::vec3 dir = remaining / len;
            const float travel = std::max(hit.distance - kBackOff, 0.0f);
            pos += dir * travel;
            flags |= classify(pos, hit);
            const bool walkable = hit.normal.y >= cosSlope_;
            if (vertical && walkable) return;
            glm::vec3 left = dir * (len - travel);
            glm::vec3 n = hit.normal;
            if (!vertical && !walkable) {
                // A wall: slide along it without being lifted up its face.
                const glm::vec3 flat(n.x, 0.0f, n.z);
                if (glm::length(flat) > 1e-4f) n = glm::normalize(flat);
            }
            left -= glm::dot(left, n) * n;
            if (glm::dot(left, delta) <= 0.0f) return;  // never turn back against the request
            remaining = left;
        }
    }

private:
    PhysicsWorld::Impl& w_;
    int slot_;
    Proxy& p_;
    MoverFilter filter_;
    float halfCylinder_ = 0.0f;
    float cosSlope_ = 0.7f;
};

}  // namespace

CollisionFlags CharacterController::Move(const glm::vec3& motion) {
    Transform& t = transform();
    const float dt = time().deltaTime();
    PhysicsWorld* world = this->world();
    const int slot = PhysicsWorldAccess::proxy(*this);
    PhysicsWorld::Impl* w = world ? &world->impl() : nullptr;
    if (w) w->ensureTopology();
    if (!w || slot < 0 || !w->proxies[static_cast<size_t>(slot)].active || !w->proxies[static_cast<size_t>(slot)].object) {
        t.setPosition(t.position() + motion);
        velocity_ = dt > 0.0f ? motion / dt : glm::vec3(0.0f);
        flags_ = CollisionNone;
        return flags_;
    }
    w->syncProxy(slot);  // a transform or size set by game code since the last move
    Proxy& p = w->proxies[static_cast<size_t>(slot)];
    if (glm::length(motion) < minMoveDistance) {
        velocity_ = glm::vec3(0.0f);
        return flags_;
    }

    Mover mover(*w, slot, *this);
    const glm::vec3 start = toGlm(p.object->getWorldTransform().getOrigin());
    glm::vec3 pos = start;
    uint32_t flags = CollisionNone;
    mover.pushOut(pos);

    const glm::vec3 across(motion.x, 0.0f, motion.z);
    const bool walking = glm::length(across) > 1e-6f;
    const float up = std::max(motion.y, 0.0f);
    const float down = std::max(-motion.y, 0.0f);

    // Up: the requested rise plus, when walking, the step offset that lets it climb ledges.
    float lift = 0.0f;
    const float rise = up + (walking ? std::max(stepOffset, 0.0f) : 0.0f);
    if (rise > 0.0f) {
        SweepHit hit;
        float travel = rise;
        if (mover.sweep(pos, {0.0f, rise, 0.0f}, hit)) {
            travel = std::max(hit.distance - kBackOff, 0.0f);
            if (up > 0.0f && travel + 1e-5f < up) flags |= CollisionAbove;
        }
        pos.y += travel;
        lift = std::max(travel - up, 0.0f);
    }
    if (walking) mover.slide(pos, across, false, flags);
    const float settle = down + lift;
    if (settle > 0.0f) mover.slide(pos, {0.0f, -settle, 0.0f}, true, flags);

    const glm::vec3 moved = pos - start;
    t.setPosition(t.position() + moved);
    w->placeObject(p, t.localToWorldMatrix());
    velocity_ = dt > 0.0f ? moved / dt : glm::vec3(0.0f);
    flags_ = static_cast<CollisionFlags>(flags);
    return flags_;
}

}  // namespace kv
