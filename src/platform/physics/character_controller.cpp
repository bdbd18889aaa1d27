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
constexpr float kGroundProbe = 0.01f;
constexpr uint32_t kNoFooting = 1u << 16;  // internal: the lifted attempt found no footing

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
    MoverSweep(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), direction((to - from).normalized()) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we touch but move along or away from do not block; this is what lets a
        // mover slide along a wall it rests against.
        if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    btVector3 direction;
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
    explicit Overlaps(const btCollisionObject* me) : self(me) {}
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
    const btCollisionObject* self;
    float deepest = 0.0f;
    btVector3 push{0, 0, 0};
};

// How far past a query's own bounds the colliders it looks at are kept whole.
constexpr float kNearPad = 0.5f;

// The solid colliders the mover stops at near a shape with bounds [lo, hi] (relative to
// `origin`) moved by `travel`, each handed to `visit` as (object, shape, pose relative to
// `origin`). A box is handed over cut down to the part near the move: with the corners of a
// floor kilometres long in its support points, GJK loses the millimetres that keep the mover
// on its skin, and its far-away world position costs precision too. Every surface the query
// can touch lies inside what is kept, so the cut box answers as the whole one would.
template <typename Visit>
void forEachNear(btBroadphaseInterface& broadphase, const MoverFilter& filter, const btVector3& origin,
                 const btVector3& travel, const btVector3& lo, const btVector3& hi, Visit& visit) {
    // The broadphase's ray walk keeps its stack between calls; its box walk would allocate
    // one whenever the query meets many colliders.
    struct Near : btBroadphaseRayCallback {
        const MoverFilter& filter;
        btVector3 origin;
        btVector3 lo, hi;  // the swept bounds, relative to the origin
        Visit& visit;
        Near(const MoverFilter& f, const btVector3& o, const btVector3& travel, const btVector3& l,
             const btVector3& h, Visit& v)
            : filter(f), origin(o), lo(l), hi(h), visit(v) {
            const btVector3 dir = travel.fuzzyZero() ? btVector3(0, 0, 0) : travel.normalized();
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
            }
            m_lambda_max = dir.dot(travel);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!o || !filter.accepts(o)) return true;
            const btCollisionShape* shape = o->getCollisionShape();
            btTransform pose = o->getWorldTransform();
            pose.setOrigin(pose.getOrigin() - origin);
            if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
                visit(*o, *shape, pose);
                return true;
            }
            const auto* box = static_cast<const btBoxShape*>(shape);
            const btVector3 half = box->getHalfExtentsWithMargin();
            const btMatrix3x3& basis = pose.getBasis();
            // The swept bounds in the box's own axes.
            const btVector3 mid = basis.transpose() * ((lo + hi) * 0.5f - pose.getOrigin());
            const btVector3 reach = basis.transpose().absolute() * ((hi - lo) * 0.5f);
            btVector3 a, b;
            for (int i = 0; i < 3; ++i) {
                a[i] = std::max(-half[i], mid[i] - reach[i]);
                b[i] = std::min(half[i], mid[i] + reach[i]);
                if (a[i] > b[i]) return true;
                // A sliver at the box's end would be thinner than its margin: keep a little
                // more of the box instead, which changes nothing near the move.
                if (b[i] - a[i] < 2.0f * kNearPad) {
                    const float from = std::max(-half[i], b[i] - 2.0f * kNearPad);
                    b[i] = std::min(half[i], a[i] + 2.0f * kNearPad);
                    a[i] = from;
                }
            }
            btBoxShape cut((b - a) * 0.5f);
            cut.setMargin(box->getMargin());
            pose.setOrigin(pose.getOrigin() + basis * ((a + b) * 0.5f));
            visit(*o, cut, pose);
            return true;
        }
    };
    const btVector3 pad(kNearPad, kNearPad, kNearPad);
    btVector3 sweptLo = lo, sweptHi = hi;
    sweptLo.setMin(lo + travel);
    sweptHi.setMax(hi + travel);
    Near near(filter, origin, travel, sweptLo - pad, sweptHi + pad, visit);
    broadphase.rayTest(origin, origin + travel, near, lo - pad, hi + pad);
}

struct SweepHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
};

class Mover {
  public:
    Mover(PhysicsWorld::Impl& world, int slot, const CharacterController& cc, const glm::vec3& start)
        : w_(world), p_(world.proxies[static_cast<size_t>(slot)]), filter_{&world, slot} {
        const auto* capsule = static_cast<const btCapsuleShape*>(p_.shape.get());
        halfCylinder_ = capsule->getHalfHeight();
        cosSlope_ = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));
        stepOffset_ = std::max(cc.stepOffset, 0.0f);
        ground_ = start.y - halfCylinder_ - capsule->getRadius() - std::max(cc.skinWidth, 0.0f);
    }

    bool sweep(const glm::vec3& from, const glm::vec3& delta, SweepHit& hit) const {
        const float len = glm::length(delta);
        if (len < 1e-6f) return false;
        const auto* shape = static_cast<const btConvexShape*>(p_.sweepShape.get());
        // Worked out relative to the start, where the numbers are small.
        const btVector3 origin = toBt(from);
        const btTransform a(btQuaternion::getIdentity(), btVector3(0, 0, 0));
        const btTransform b(btQuaternion::getIdentity(), toBt(delta));
        btVector3 lo, hi;
        shape->getAabb(a, lo, hi);
        MoverSweep cb(a.getOrigin(), b.getOrigin());
        auto visit = [&](btCollisionObject& o, const btCollisionShape& s, const btTransform& pose) {
            btCollisionWorld::objectQuerySingle(shape, a, b, &o, &s, pose, cb, 0.0f);
        };
        forEachNear(w_.broadphase, filter_, origin, b.getOrigin(), lo, hi, visit);
        if (!cb.hasHit()) return false;
        hit.distance = cb.m_closestHitFraction * len;
        hit.normal = toGlm(cb.m_hitNormalWorld.normalized());
        hit.point = toGlm(cb.m_hitPointWorld + origin);
        return true;
    }

    // Where on the capsule a touch landed: its lower cap, its upper cap or its side.
    CollisionFlags classify(const glm::vec3& center, const SweepHit& hit) const {
        const float y = hit.point.y - center.y;
        if (y < -halfCylinder_ + 1e-4f && hit.normal.y > 0.0f) return CollisionBelow;
        if (y > halfCylinder_ - 1e-4f && hit.normal.y < 0.0f) return CollisionAbove;
        return CollisionSides;
    }

    // Whether the surface under a touch has the touch's own normal (a slope), not a rim's.
    bool isSlope(const SweepHit& hit) const {
        glm::vec3 into(-hit.normal.x, 0.0f, -hit.normal.z);
        if (glm::length(into) > 1e-4f) into = glm::normalize(into) * 0.02f;
        const glm::vec3 from = hit.point + into + glm::vec3(0.0f, 0.1f, 0.0f);
        const btVector3 origin = toBt(from);
        const btVector3 down(0.0f, -0.3f, 0.0f);
        btCollisionWorld::ClosestRayResultCallback cb(btVector3(0, 0, 0), down);
        const btTransform a(btQuaternion::getIdentity(), cb.m_rayFromWorld);
        const btTransform b(btQuaternion::getIdentity(), cb.m_rayToWorld);
        auto visit = [&](btCollisionObject& o, const btCollisionShape& s, const btTransform& pose) {
            btCollisionWorld::rayTestSingle(a, b, &o, &s, pose, cb);
        };
        const btVector3 none(0, 0, 0);
        forEachNear(w_.broadphase, filter_, origin, down, none, none, visit);
        if (!cb.hasHit()) return false;
        return glm::dot(glm::normalize(toGlm(cb.m_hitNormalWorld)), hit.normal) > 0.98f;
    }

    void pushOut(glm::vec3& pos) const {
        // The capsule at the origin of its own test, the others placed around it.
        btCollisionObject me;
        me.setCollisionShape(p_.shape.get());
        me.setWorldTransform(btTransform::getIdentity());
        btVector3 lo, hi;
        p_.shape->getAabb(btTransform::getIdentity(), lo, hi);
        for (int i = 0; i < 4; ++i) {
            const btVector3 origin = toBt(pos);
            Overlaps cb(&me);
            auto visit = [&](btCollisionObject&, const btCollisionShape& s, const btTransform& pose) {
                btCollisionObject other;
                other.setCollisionShape(const_cast<btCollisionShape*>(&s));
                other.setWorldTransform(pose);
                w_.world->contactPairTest(&me, &other, cb);
            };
            forEachNear(w_.broadphase, filter_, origin, btVector3(0, 0, 0), lo, hi, visit);
            if (cb.deepest >= -1e-4f) return;
            pos += toGlm(cb.push.normalized()) * (-cb.deepest + kBackOff);
        }
    }

    // Moves along `delta`, sliding over what it meets. `vertical` marks the settling pass,
    // which ends on the first walkable surface. Returns false when the settling pass met
    // ground it may not stand on (a rim above the step offset, a slope past the limit).
    bool slide(glm::vec3& pos, const glm::vec3& delta, bool vertical, uint32_t& flags) const {
        glm::vec3 remaining = delta;
        bool footing = true;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float len = glm::length(remaining);
            if (len < 1e-6f) return footing;
            SweepHit hit;
            const glm::vec3 dir = remaining / len;
            // Settling looks a little further than it moves, so a mover resting exactly one
            // skin above the ground still finds it.
            const float reach = vertical ? len + kGroundProbe : len;
            if (!sweep(pos, dir * reach, hit)) {
                pos += remaining;
                return footing;
            }
            const bool reached = hit.distance - kBackOff < len;
            const float travel = reached ? std::max(hit.distance - kBackOff, 0.0f) : len;
            // Stand off along the surface normal, not just back along the motion: a glancing
            // move would otherwise start its next sweep touching and stall there.
            pos += dir * travel + (reached ? hit.normal * kBackOff : glm::vec3(0.0f));
            bool walkable = hit.normal.y >= cosSlope_;
            // To a round capsule the rim of a ledge looks like a gentle slope. A rim is ground
            // only within the step offset of where the move started; a higher one is a wall.
            if (walkable && hit.normal.y < 0.9995f && !isSlope(hit))
                walkable = hit.point.y - ground_ <= stepOffset_ + 1e-3f;
            flags |= !vertical && !walkable ? CollisionSides : classify(pos, hit);
            if (vertical && walkable) return footing;
            if (vertical && hit.normal.y > 0.05f) footing = false;
            glm::vec3 left = dir * (len - travel);
            glm::vec3 n = hit.normal;
            if (!vertical && !walkable) {
                // A wall: slide along it without being lifted up its face.
                const glm::vec3 flat(n.x, 0.0f, n.z);
                if (glm::length(flat) > 1e-4f) n = glm::normalize(flat);
            }
            left -= glm::dot(left, n) * n;
            if (glm::dot(left, delta) <= 0.0f) return footing;  // never turn back against the request
            remaining = left;
        }
        return footing;
    }

    // Up by the requested rise plus `step` when walking, across, then down by the rest.
    uint32_t move(glm::vec3& pos, const glm::vec3& motion, float step) const {
        uint32_t flags = CollisionNone;
        const glm::vec3 across(motion.x, 0.0f, motion.z);
        const bool walking = glm::length(across) > 1e-6f;
        const float up = std::max(motion.y, 0.0f);
        const float down = std::max(-motion.y, 0.0f);
        float lift = 0.0f;
        const float rise = up + (walking ? step : 0.0f);
        if (rise > 0.0f) {
            SweepHit hit;
            float travel = rise;
            if (sweep(pos, {0.0f, rise, 0.0f}, hit)) {
                travel = std::max(hit.distance - kBackOff, 0.0f);
                if (up > 0.0f && travel + 1e-5f < up) flags |= CollisionAbove;
            }
            pos.y += travel;
            lift = std::max(travel - up, 0.0f);
        }
        if (walking) slide(pos, across, false, flags);
        const float settle = down + lift;
        if (settle > 0.0f && !slide(pos, {0.0f, -settle, 0.0f}, true, flags) && step > 0.0f)
            flags |= kNoFooting;
        return flags;
    }

  private:
    PhysicsWorld::Impl& w_;
    Proxy& p_;
    MoverFilter filter_;
    float halfCylinder_ = 0.0f;
    float cosSlope_ = 0.7f;
    float stepOffset_ = 0.0f;
    float ground_ = 0.0f;  // height the capsule stood on when the move began
};

}  // namespace

CollisionFlags CharacterController::Move(const glm::vec3& motion) {
    Transform& t = transform();
    const float dt = time().deltaTime();
    PhysicsWorld* world = this->world();
    const int slot = PhysicsWorldAccess::proxy(*this);
    PhysicsWorld::Impl* w = world ? &world->impl() : nullptr;
    if (w) w->ensureTopology();
    if (!w || slot < 0 || !w->proxies[static_cast<size_t>(slot)].active ||
        !w->proxies[static_cast<size_t>(slot)].object) {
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

    const glm::vec3 start = toGlm(p.object->getWorldTransform().getOrigin());
    Mover mover(*w, slot, *this, start);
    glm::vec3 pos = start;
    mover.pushOut(pos);
    // Lifted by the step offset, across, and settled back down; when that settles on
    // something it may not stand on, the same move again without the lift.
    const glm::vec3 clear = pos;
    uint32_t flags = mover.move(pos, motion, std::max(stepOffset, 0.0f));
    if (flags & kNoFooting) {
        pos = clear;
        flags = mover.move(pos, motion, 0.0f);
    }
    flags &= ~kNoFooting;

    const glm::vec3 moved = pos - start;
    t.setPosition(t.position() + moved);
    w->placeObject(p, t.localToWorldMatrix());
    velocity_ = dt > 0.0f ? moved / dt : glm::vec3(0.0f);
    flags_ = static_cast<CollisionFlags>(flags);
    return flags_;
}

}  // namespace kv
