// Ray and overlap queries against the world, and the camera ray through a screen point.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/physics_world_impl.h"

namespace kv {

// Both accessors go through the collider, so a RaycastHit without one gives null instead of a
// crash.
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider ? &collider->gameObject().transform() : nullptr;
}

// Unprojects the pixel at the near and far depth and joins the two points. Pixel y is not flipped:
// on an 800x600 screen, pixel (0, 0) maps to (-1, -1) and (400, 300) to (0, 0).
Ray screenPointToRay(const glm::vec2& screenPixel, const glm::vec2& screenSize, const glm::mat4& view,
                     const glm::mat4& projection) {
    // A size of zero would divide by zero below, so it is raised to one pixel.
    const glm::vec2 size = glm::max(screenSize, glm::vec2(1.0f));
    const glm::vec2 ndc = screenPixel / size * 2.0f - 1.0f;
    const glm::mat4 inverse = glm::inverse(projection * view);
    // Depth -1 is near and 1 is far, so the projection must use the OpenGL depth range.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    // The inverse leaves w different from 1 under perspective; without this divide the points are
    // not in world units.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    ray.origin = glm::vec3(nearPoint);
    // The origin lies on the near plane, so hit distances along this ray start there and not at
    // the eye.
    ray.direction = glm::normalize(glm::vec3(farPoint) - glm::vec3(nearPoint));
    return ray;
}

namespace {

struct QueryFilter {
    const PhysicsWorld::Impl* world;
    uint32_t layerMask;
    bool triggers;
    bool accepts(const btCollisionObject* o) const {
        const int slot = o->getUserIndex();
        // Objects that are not backed by a proxy slot, such as the overlap probe, keep Bullet's
        // default index of -1 and must not index the table.
        if (slot < 0) return false;
        const Proxy& p = world->proxies[static_cast<size_t>(slot)];
        // The slot must still hold this very object; a mismatch means the index no longer
        // describes it.
        if (!p.used || !p.active || p.object.get() != o) return false;
        if (p.trigger && !triggers) return false;
        // One bit per layer: a mask of 4 (binary 100) accepts layer 2 and rejects layer 1.
        return ((layerMask >> p.layer) & 1u) != 0;
    }
};

// Overriding needsCollision replaces Bullet's own group and mask test, so the groups set by
// filterOf have no say in queries.
struct NearestRay : btCollisionWorld::ClosestRayResultCallback {
    NearestRay(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    QueryFilter filter;
};

// Collects hits in the order Bullet finds them. m_closestHitFraction is left at its start value,
// because lowering it would clip the ray and drop farther hits.
struct EveryRay : btCollisionWorld::RayResultCallback {
    EveryRay(QueryFilter f, std::vector<RaycastHit>& hits, const btVector3& from, const btVector3& to)
        : filter(f), out(hits), rayFrom(from), rayTo(to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_collisionObject;
        RaycastHit hit;
        hit.collider = filter.world->proxies[static_cast<size_t>(o->getUserIndex())].collider;
        // A local normal has to be turned by the object's rotation before it can be reported in
        // world space.
        const btVector3 n =
            normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal = toGlm(n.normalized());
        hit.point = toGlm(rayFrom.lerp(rayTo, r.m_hitFraction));
        hit.distance = r.m_hitFraction * (rayTo - rayFrom).length();
        out.push_back(hit);
        return m_closestHitFraction;  // keep looking past this one
    }
    QueryFilter filter;
    std::vector<RaycastHit>& out;
    btVector3 rayFrom, rayTo;
};

// Gathers colliders touching the probe. Results go to the caller's vector by reference, in no
// particular order.
struct SphereOverlap : btCollisionWorld::ContactResultCallback {
    SphereOverlap(QueryFilter f, std::vector<Collider*>& hits) : filter(f), out(hits) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports points whose surfaces are still slightly apart; a positive distance
        // is such a gap and does not count as overlap.
        if (pt.getDistance() > 0.0f) return 0;
        // The probe may arrive on either side of the pair, so the other object is picked by
        // comparing addresses.
        const btCollisionObject* o =
            a->getCollisionObject() == &probe ? b->getCollisionObject() : a->getCollisionObject();
        const int slot = o->getUserIndex();
        if (slot < 0) return 0;
        Collider* c = filter.world->proxies[static_cast<size_t>(slot)].collider;
        // One pair can produce several contact points, so a collider already in the list is
        // skipped.
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }
    QueryFilter filter;
    std::vector<Collider*>& out;
    btCollisionObject probe;
};

// Gives a unit direction and a finite length, or false. Direction (0, 3, 4) has length 5 and
// becomes (0, 0.6, 0.8).
bool validRay(const Ray& ray, float& maxDistance, glm::vec3& dir) {
    const float len = glm::length(ray.direction);
    // Written as a negated comparison so that NaN fails too; a plain len <= 0 would let it
    // through.
    if (!(len > 0.0f) || !std::isfinite(len)) return false;
    dir = ray.direction / len;
    // NaN, zero and negative distances are refused; infinity passes and is clamped below.
    if (!(maxDistance > 0.0f)) return false;
    // Bullet needs a finite segment; this is far beyond any level.
    maxDistance = std::min(maxDistance, 1.0e5f);
    return true;
}

}  // namespace

bool PhysicsWorld::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers) {
    glm::vec3 dir;
    if (!validRay(ray, maxDistance, dir)) return false;
    // Transforms, layers and shapes changed since the last step are pushed to Bullet first, or the
    // ray would test stale positions. On a miss, hit is left unwritten.
    impl_->sync();
    const btVector3 from = toBt(ray.origin), to = toBt(ray.origin + dir * maxDistance);
    const bool seeTriggers =
        triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queriesHitTriggers_);
    NearestRay cb(from, to, QueryFilter{impl_.get(), layerMask, seeTriggers});
    impl_->world->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit.collider = impl_->proxies[static_cast<size_t>(cb.m_collisionObject->getUserIndex())].collider;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = toGlm(cb.m_hitNormalWorld.normalized());
    // The direction has unit length, so the fraction scales straight to distance: 0.25 of a 40
    // unit ray is 10.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return true;
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    return raycast(Ray{origin, direction}, hit, maxDistance, layerMask, triggers);
}

int PhysicsWorld::raycastAll(const Ray& ray, std::vector<RaycastHit>& out, float maxDistance,
                             uint32_t layerMask, QueryTriggers triggers) {
    // Cleared before validation, so a bad ray leaves an empty list and not the results of an
    // earlier call.
    out.clear();
    glm::vec3 dir;
    if (!validRay(ray, maxDistance, dir)) return 0;
    impl_->sync();
    const btVector3 from = toBt(ray.origin), to = toBt(ray.origin + dir * maxDistance);
    const bool seeTriggers =
        triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queriesHitTriggers_);
    EveryRay cb(QueryFilter{impl_.get(), layerMask, seeTriggers}, out, from, to);
    impl_->world->rayTest(from, to, cb);
    // Bullet visits objects in broadphase order, not along the ray, so nearest-first order has to
    // be made here.
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return static_cast<int>(out.size());
}

int PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                uint32_t layerMask, QueryTriggers triggers) {
    out.clear();
    if (!(radius > 0.0f) || !std::isfinite(radius)) return 0;
    impl_->sync();
    const bool seeTriggers =
        triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queriesHitTriggers_);
    btSphereShape sphere(radius);
    SphereOverlap cb(QueryFilter{impl_.get(), layerMask, seeTriggers}, out);
    // The probe keeps a raw pointer to the sphere on this stack frame, so both must live until
    // contactTest returns. It is not added to the world.
    cb.probe.setCollisionShape(&sphere);
    cb.probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    impl_->world->contactTest(&cb.probe, cb);
    return static_cast<int>(out.size());
}

// Tests this collider alone, without the broadphase, so layer masks and trigger settings do not
// apply.
bool Collider::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (!world_ || proxy_ < 0) return false;
    glm::vec3 dir;
    if (!validRay(ray, maxDistance, dir)) return false;
    PhysicsWorld::Impl& w = world_->impl();
    w.sync();
    // Looked up after sync, which can create or replace the Bullet object of this slot.
    const Proxy& p = w.proxies[static_cast<size_t>(proxy_)];
    if (!p.active || !p.object) return false;
    const btVector3 from = toBt(ray.origin), to = toBt(ray.origin + dir * maxDistance);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    const btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(start, end, p.object.get(), p.object->getCollisionShape(),
                                    p.object->getWorldTransform(), cb);
    if (!cb.hasHit()) return false;
    hit.collider = const_cast<Collider*>(this);
    hit.point = toGlm(from.lerp(to, cb.m_closestHitFraction));
    hit.normal = toGlm(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return true;
}

}  // namespace kv
