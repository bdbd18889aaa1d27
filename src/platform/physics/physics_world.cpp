// The Bullet world behind PhysicsWorld: registration, the collider/body tables and the step.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_heap.h"
#include "platform/physics/physics_world_impl.h"

namespace kv {

namespace {

// Broadphase groups written by filterOf: a collider with owner tag 0 is static, one that belongs
// to a body or mover is moving. Pairs are decided by KvPairFilter, which Bullet asks in place of
// its own group and mask test, so these two serve code that still filters by group and mask.
constexpr int kGroupStatic = 1;
constexpr int kGroupMoving = 2;

// The scale is read back as the lengths of the matrix columns, so it includes the parents' scale
// and comes out non-negative: a mirrored axis with column (0, 0, -3) gives 3.
glm::vec3 scaleOf(const glm::mat4& m) {
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

glm::quat rotationOf(const glm::mat4& m, const glm::vec3& scale) {
    // Dividing the columns by their lengths leaves the rotation alone. An axis scaled to about
    // zero is divided by 1 instead, which keeps infinities out of the matrix.
    const glm::mat3 r(glm::vec3(m[0]) / (scale.x > 1e-9f ? scale.x : 1.0f),
                      glm::vec3(m[1]) / (scale.y > 1e-9f ? scale.y : 1.0f),
                      glm::vec3(m[2]) / (scale.z > 1e-9f ? scale.z : 1.0f));
    return glm::normalize(glm::quat_cast(r));
}

// Bullet's damping is the fraction of velocity lost per second; ours is a rate.
float dampingOf(float rate) {
    // Bullet multiplies velocity by (1 - damping)^dt, so this value makes the factor e^(-rate *
    // dt), whatever the step length. A rate of 2 becomes about 0.865, and half a second then
    // leaves e^-1, about 0.37 of the speed. Zero and negative rates mean no damping.
    return rate <= 0.0f ? 0.0f : 1.0f - std::exp(-rate);
}

}  // namespace

// The narrow phase asks the same rule as KvPairFilter, so a pair cached before a flag changed is
// still judged by the present state. The user index is the object's slot in proxies; Bullet's
// default of -1 marks an object that has no slot.
bool KvDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    const int i = a->getUserIndex(), j = b->getUserIndex();
    if (i < 0 || j < 0) return false;
    return impl_.canCollide(impl_.proxies[static_cast<size_t>(i)], impl_.proxies[static_cast<size_t>(j)]);
}

// Decides whether the broadphase may cache a pair at all. Its answer is taken when the pair is
// found, so whoever changes something canCollide reads must drop the cached pairs and have them
// looked for again, as refreshFilter does.
bool KvPairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!a || !b) return false;
    const int i = a->getUserIndex(), j = b->getUserIndex();
    if (i < 0 || j < 0) return false;
    return impl_.canCollide(impl_.proxies[static_cast<size_t>(i)], impl_.proxies[static_cast<size_t>(j)]);
}

namespace {

// Separating-axis test of two boxes (full half extents, margins included); touching is apart.
bool boxesOverlap(const btTransform& ta, const btVector3& ea, const btTransform& tb, const btVector3& eb) {
    // Fifteen candidate axes are tried: three face normals of A, three of B and the nine cross
    // products of their edges. One axis on which the projections are apart proves the boxes
    // separate; two boxes with no such axis overlap.
    const btMatrix3x3& A = ta.getBasis();
    const btMatrix3x3& B = tb.getBasis();
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = A.getColumn(i).dot(B.getColumn(j));
            // R[i][j] is axis j of B seen in A's frame. If axes i and j are parallel, their cross
            // product is zero and the edge test below would compare 0 >= 0 and report the boxes
            // apart; the small addition keeps the right side above zero.
            AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;  // parallel edges make the cross axes vanish
        }
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    // The offset between the centres is expressed in A's frame, so that A's own axes need no
    // further projection.
    const float t[3] = {d.dot(A.getColumn(0)), d.dot(A.getColumn(1)), d.dot(A.getColumn(2))};
    // A's face normals: A reaches its half extent and B the sum of its projected half extents.
    // With aligned boxes of half extent 0.5 and centres 1.2 apart on X, 1.2 >= about 1.0 ends the
    // test.
    for (int i = 0; i < 3; ++i)
        if (std::abs(t[i]) >= ea[i] + eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2])
            return false;
    // B's face normals, with the roles swapped: the centre offset is projected on B's axis j
    // through column j of R.
    for (int j = 0; j < 3; ++j)
        if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) >=
            ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j] + eb[j])
            return false;
    // Edge against edge, on the axis A[i] x B[j]. The half extents along i and j themselves drop
    // out because the axis is perpendicular to both, which is why just the other two indices of
    // each box appear.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            const float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) >= ra + rb) return false;
        }
    }
    return true;
}

bool sphereBoxOverlap(const btVector3& c, float r, const btTransform& tb, const btVector3& eb) {
    // In the box's own frame the nearest point of the box is the centre clamped to the half
    // extents. With half extents of 1, a radius of 0.5 and a centre at (1.3, 0, 0), the nearest
    // point is (1, 0, 0) and 0.09 < 0.25 is an overlap. A centre inside the box clamps to itself,
    // giving distance 0.
    const btVector3 local = tb.invXform(c);
    const btVector3 nearest(std::clamp(local.x(), -eb.x(), eb.x()), std::clamp(local.y(), -eb.y(), eb.y()),
                            std::clamp(local.z(), -eb.z(), eb.z()));
    return (local - nearest).length2() < r * r;
}

// Box and sphere pairs take the direct tests above; what remains involves a capsule and goes to
// the general convex solver. The box extents include Bullet's margin, since the stored ones are
// shrunk by it and would make triggers smaller than their size.
bool overlaps(const btCollisionObject& a, const btCollisionObject& b) {
    const btCollisionShape* sa = a.getCollisionShape();
    const btCollisionShape* sb = b.getCollisionShape();
    const int ka = sa->getShapeType(), kb = sb->getShapeType();
    const btTransform& ta = a.getWorldTransform();
    const btTransform& tb = b.getWorldTransform();
    if (ka == BOX_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
        return boxesOverlap(ta, static_cast<const btBoxShape*>(sa)->getHalfExtentsWithMargin(), tb,
                            static_cast<const btBoxShape*>(sb)->getHalfExtentsWithMargin());
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE) {
        const float r = static_cast<const btSphereShape*>(sa)->getRadius() +
                        static_cast<const btSphereShape*>(sb)->getRadius();
        return (ta.getOrigin() - tb.getOrigin()).length2() < r * r;
    }
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
        return sphereBoxOverlap(ta.getOrigin(), static_cast<const btSphereShape*>(sa)->getRadius(), tb,
                                static_cast<const btBoxShape*>(sb)->getHalfExtentsWithMargin());
    if (ka == BOX_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE)
        return sphereBoxOverlap(tb.getOrigin(), static_cast<const btSphereShape*>(sb)->getRadius(), ta,
                                static_cast<const btBoxShape*>(sa)->getHalfExtentsWithMargin());
    // Anything with a capsule: distance between the shapes' cores against their margins.
    const auto* ca = static_cast<const btConvexShape*>(sa);
    const auto* cb = static_cast<const btConvexShape*>(sb);
    btGjkEpaSolver2::sResults r;
    // Distance works on shapes without their margins; a capsule's core is its middle segment and
    // its margin is its radius. It returns false when the cores themselves intersect. Otherwise
    // the gap is compared with both margins: two capsules of radius 0.5 whose segments are 0.9
    // apart overlap, since 0.9 < 1.0. The origin difference is a starting direction for the
    // search.
    const bool apart = btGjkEpaSolver2::Distance(ca, ta, cb, tb, tb.getOrigin() - ta.getOrigin(), r);
    return !apart || r.distance < ca->getMargin() + cb->getMargin();
}

// Triggers only need to know whether they overlap, not where: a yes/no test is far cheaper
// than keeping a contact manifold per pair.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Cached pairs arrive here on each step, so the rule is asked again before work is spent on
    // them.
    if (!d.needsCollision(a, b)) return;
    PhysicsWorld::Impl& w = static_cast<KvDispatcher&>(d).impl();
    const int i = a->getUserIndex(), j = b->getUserIndex();
    // Two solids go through Bullet's usual path, which builds the contact manifold the solver
    // needs. A pair with a trigger gets no manifold and leaves its trace in triggerHits alone.
    if (!w.proxies[static_cast<size_t>(i)].trigger && !w.proxies[static_cast<size_t>(j)].trigger) {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    // The two slots are stored in Bullet's order of the pair. simulate empties the list before a
    // step, so it holds the overlaps of the latest step.
    if (overlaps(*a, *b)) w.triggerHits.emplace_back(i, j);
}

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& world_owner) : owner(world_owner) {
    // The world keeps plain pointers to the dispatcher, broadphase, solver and config, so these
    // have to exist before it is made. nearCallback casts the dispatcher to KvDispatcher, so it
    // may be installed on that type alone.
    dispatcher = std::make_unique<KvDispatcher>(&config, *this);
    dispatcher->setNearCallback(nearCallback);
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
    filter = std::make_unique<KvPairFilter>(*this);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    // Static colliders are re-boxed by us when game code moves them.
    world->setForceUpdateAllAabbs(false);
    // The owner is still in its constructor's initialiser list here, so what gravity() reads must
    // be initialised ahead of impl_.
    world->setGravity(toBt(owner.gravity()));
    // Every bit set lets every layer meet every other until ignoreLayerCollision clears some.
    layerMasks.fill(0xffffffffu);
    // The reserves spare allocations up to these sizes; they are not limits. Growth moves the
    // Proxy and Body entries, so a reference into these vectors must not be held across a call
    // that may add one.
    proxies.reserve(512);
    activeSlots.reserve(64);
    bodies.reserve(64);
    previous.reserve(1024);
    current.reserve(1024);
    samples.reserve(256);
    triggerHits.reserve(1024);
    events.reserve(1024);
    pendingExits.reserve(256);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet's world holds plain pointers, so an object leaves it before being freed. The
    // colliders can outlive this world; resetting their world and slot makes them unregistered
    // instead of leaving them pointing at freed memory.
    for (int i = 0; i < static_cast<int>(proxies.size()); ++i) {
        Proxy& p = proxies[static_cast<size_t>(i)];
        if (!p.used) continue;
        if (p.object) world->removeCollisionObject(p.object.get());
        p.object.reset();
        PhysicsWorldAccess::world(*p.collider) = nullptr;
        PhysicsWorldAccess::proxy(*p.collider) = -1;
    }
    for (Body& b : bodies)
        if (b.used) {
            PhysicsWorldAccess::world(*b.rb) = nullptr;
            PhysicsWorldAccess::body(*b.rb) = -1;
        }
    // The world goes first, while the dispatcher, solver and broadphase it points to are still
    // alive.
    world.reset();
}

// ---- pairing rules -----------------------------------------------------------------------

bool PhysicsWorld::Impl::canCollide(const Proxy& p, const Proxy& q) const {
    // The one pairing rule, shared by the broadphase filter and the dispatcher. It reads the
    // cached proxy fields and not the colliders, so a change counts once those fields are updated
    // and the old pairs cleared.
    if (!p.used || !q.used || !p.active || !q.active) return false;
    if (p.owner == 0 && q.owner == 0) return false;  // two static colliders never meet
    if (p.owner == q.owner) return false;            // parts of one body or mover
    if (!p.trigger && !q.trigger) {
        // Solids meet only where a simulated body can be pushed; something that passes
        // through solids meets only triggers.
        if (!p.dynamic && !q.dynamic) return false;
        if (p.noResponse || q.noResponse) return false;
    }
    // One direction is enough because ignoreLayerCollision keeps the table symmetric. If layers 3
    // and 5 ignore each other, bit 5 of entry 3 is 0 and so is bit 3 of entry 5.
    if (((layerMasks[static_cast<size_t>(p.layer)] >> q.layer) & 1u) == 0) return false;
    return true;
}

void PhysicsWorld::Impl::filterOf(const Proxy& p, int& group, int& mask) const {
    // Group 0 and mask 0 match nothing. This matters for a body's collider, which stays in
    // Bullet's world while inactive until the topology is rebuilt.
    if (!p.active) {
        group = 0;
        mask = 0;
    } else if (p.owner == 0) {
        group = kGroupStatic;
        mask = kGroupMoving;
    } else {
        group = kGroupMoving;
        mask = kGroupStatic | kGroupMoving;
    }
}

// Finds what a collider moves with by walking from its object towards the root and stopping at the
// first active body or mover. Inactive ones are passed over, so the collider then belongs to an
// ancestor further up or counts as static. follows is set just for a body; a mover leaves it at
// -1.
void PhysicsWorld::Impl::computeOwner(int slot, uint32_t& ownerTag, int& follows) const {
    const Proxy& p = proxies[static_cast<size_t>(slot)];
    ownerTag = 0;
    follows = -1;
    for (const Transform* t = &p.collider->transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) {
                const int bi = PhysicsWorldAccess::body(*rb);
                if (bi >= 0 && bodies[static_cast<size_t>(bi)].active) {
                    // The added 1 keeps tag 0 free for static colliders: object index 0 becomes
                    // tag 1.
                    ownerTag = rb->objectId().index + 1;
                    follows = bi;
                    return;
                }
            } else if (auto* cc = dynamic_cast<CharacterController*>(c.get())) {
                const int ci = PhysicsWorldAccess::proxy(*cc);
                if (ci >= 0 && proxies[static_cast<size_t>(ci)].active) {
                    ownerTag = cc->objectId().index + 1;
                    return;
                }
            }
        }
    }
}

// Picks the collider whose shape becomes the body's Bullet shape: the first active solid on the
// body's own object, or failing that the first active trigger, or -1. Colliders on child objects
// are not considered; they get objects of their own that follow the transform. The result depends
// on component order and isTrigger, so a change in either calls for a rebuild.
int PhysicsWorld::Impl::choosePrimary(int bodySlot) const {
    const Body& b = bodies[static_cast<size_t>(bodySlot)];
    int trigger = -1;
    for (const auto& c : b.rb->gameObject().components()) {
        auto* col = dynamic_cast<Collider*>(c.get());
        if (!col || dynamic_cast<CharacterController*>(col)) continue;
        const int slot = PhysicsWorldAccess::proxy(*col);
        if (slot < 0 || !proxies[static_cast<size_t>(slot)].active) continue;
        if (!col->isTrigger) return slot;
        if (trigger < 0) trigger = slot;
    }
    return trigger;
}

// ---- shapes and objects ------------------------------------------------------------------

ShapeKey PhysicsWorld::Impl::keyOf(const Proxy& p, const glm::vec3& scale) const {
    // The key must hold everything buildShape takes its sizes from, because an unchanged key means
    // the shape is kept. That is why skinWidth and the capsule's direction travel in dims.
    ShapeKey k;
    const Collider& c = *p.collider;
    k.kind = c.shape();
    k.center = c.center;
    k.scale = scale;
    // One virtual call and no casts: this runs for every collider every step.
    if (p.character) {
        k.dims = {p.character->radius, p.character->height, p.character->skinWidth};
    } else if (k.kind == ColliderShape::Box) {
        k.dims = static_cast<const BoxCollider&>(c).size;
    } else if (k.kind == ColliderShape::Sphere) {
        k.dims = {static_cast<const SphereCollider&>(c).radius, 0.0f, 0.0f};
    } else {
        // The cast relies on shape(): a collider that reports Capsule and is not a mover has to be
        // a CapsuleCollider.
        const auto& capsule = static_cast<const CapsuleCollider&>(c);
        k.dims = {capsule.radius, capsule.height, static_cast<float>(capsule.direction)};
    }
    return k;
}

void PhysicsWorld::Impl::buildShape(Proxy& p, const ShapeKey& k) {
    // Sizes are made positive and given a floor of 1e-4, so that zero or negative configuration
    // still yields a shape with volume.
    const glm::vec3 s = glm::abs(k.scale);
    const auto positive = [](float v) { return std::max(v, 1e-4f); };
    switch (k.kind) {
        case ColliderShape::Box:
            // Bullet takes half extents while size is the full edge: size 2 at scale 3 gives 3.
            p.shape =
                std::make_unique<btBoxShape>(toBt(glm::max(glm::abs(k.dims) * s * 0.5f, glm::vec3(1e-4f))));
            break;
        case ColliderShape::Sphere:
            p.shape =
                std::make_unique<btSphereShape>(positive(std::abs(k.dims.x) * std::max({s.x, s.y, s.z})));
            break;
        case ColliderShape::Capsule: {
            int axis = p.character ? 1 : std::clamp(static_cast<int>(k.dims.z), 0, 2);
            const float along = s[axis];
            // The radius follows the larger scale of the two axes across the capsule. For axis 1
            // the indices are 2 and 0, so Z and X.
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = positive(std::abs(k.dims.x) * (p.character ? std::max(s.x, s.z) : across));
            // Bullet's capsule height leaves out the caps. Height 2 and radius 0.5 give a cylinder
            // of 1; height 0.6 with the same radius is raised to 1, leaving a cylinder of 0, which
            // is a sphere.
            const float h = std::max(std::abs(k.dims.y) * along, 2.0f * r);
            const float cylinder = h - 2.0f * r;
            if (axis == 0)
                p.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 2)
                p.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else
                p.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            if (p.character) {
                const float skin = std::max(p.character->skinWidth, 0.0f);
                // The sweep capsule shares the cylinder and differs by the skin in its radius, so
                // it is larger by the skin in every direction.
                p.sweepShape = std::make_unique<btCapsuleShape>(r + skin, cylinder);
            }
            break;
        }
    }
    // Storing the key marks the shape as current. The offset is scaled but not rotated; afterStep
    // rotates it to get from the shape's centre back to the object's origin.
    p.key = k;
    p.offset = k.center * k.scale;
}

// Puts the Bullet object where matrix m says, treating the move as a teleport. The shape has no
// scale of its own here, since buildShape has already put it into the sizes.
void PhysicsWorld::Impl::placeObject(Proxy& p, const glm::mat4& m) {
    const glm::vec3 scale = scaleOf(m);
    // A mover stands upright along world Y however its object is turned, so its rotation is left
    // at identity.
    glm::quat rot = p.character ? glm::quat(1, 0, 0, 0) : rotationOf(m, scale);
    const glm::vec3 pos = glm::vec3(m * glm::vec4(p.collider->center, 1.0f));
    btTransform xf(toBt(rot), toBt(pos));
    if (auto* rigid = btRigidBody::upcast(p.object.get())) {
        rigid->setWorldTransform(xf);
        // Bullet derives a kinematic body's velocity from the difference between these two
        // transforms. Setting both makes the jump carry no speed into the bodies it touches.
        rigid->setInterpolationWorldTransform(xf);
        rigid->updateInertiaTensor();
    } else {
        p.object->setWorldTransform(xf);
        p.object->setInterpolationWorldTransform(xf);
    }
    // The matrix is remembered so that syncProxy can tell a later move by game code from no move
    // at all. An object outside the world has no broadphase handle and gets its box when it is
    // added.
    p.seen = m;
    if (p.object->getBroadphaseHandle()) world->updateSingleAabb(p.object.get());
}

// Copies a Rigidbody's settings to its Bullet body. It needs p.trigger and p.shape to be up to
// date, and has to run again when the shape changes because the inertia comes from it.
void PhysicsWorld::Impl::bodyMass(Proxy& p, Rigidbody& rb) {
    auto* rigid = btRigidBody::upcast(p.object.get());
    if (!rigid) return;
    // Both flags are cleared first, so that switching a setting off takes effect as well as
    // switching it on.
    int flags = rigid->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (rb.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (p.trigger || !rb.detectCollisions()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rigid->setCollisionFlags(flags);
    p.noResponse = !rb.detectCollisions();
    const bool dynamic = !rb.isKinematic();
    // canCollide lets two solids meet if one is dynamic, so a change here alters which pairs are
    // allowed: the old pairs go and touch has the new ones looked for.
    if (dynamic != p.dynamic) {
        p.dynamic = dynamic;
        clearPairs(rigid);
        if (p.active) touch(rigid);
    }
    if (rb.isKinematic()) {
        rigid->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        // Bullet reads mass 0 as an immovable body, so a dynamic one is given at least 1e-4.
        const float mass = std::max(rb.mass(), 1e-4f);
        btVector3 inertia(0, 0, 0);
        p.shape->calculateLocalInertia(mass, inertia);
        rigid->setMassProps(mass, inertia);
    }
    const RigidbodyConstraints c = rb.constraints();
    // A factor of 0 cancels impulses along that axis during the solve; applyLocks then restores
    // the locked values after the step.
    rigid->setLinearFactor(btVector3(has(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                     has(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                     has(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    rigid->setAngularFactor(btVector3(has(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                                      has(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                                      has(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f));
    rigid->setDamping(dampingOf(rb.drag()), dampingOf(rb.angularDrag()));
    // Without this flag the world would put its own gravity on the body when it is added and when
    // the world's gravity is set, overriding useGravity.
    rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid->setGravity(rb.useGravity() && !rb.isKinematic() ? toBt(owner.gravity()) : btVector3(0, 0, 0));
    rigid->updateInertiaTensor();
    // Bodies are kept awake, so a resting one goes on being simulated and producing contacts.
    rigid->forceActivationState(DISABLE_DEACTIVATION);
}

// Builds the Bullet object for a slot, as a rigid body if the slot is some body's primary collider
// and as a plain collision object otherwise. The owner tag and p.body have to be settled first,
// since the flags and the filter come from them.
void PhysicsWorld::Impl::createObject(int slot) {
    Proxy& p = proxies[static_cast<size_t>(slot)];
    Collider& c = *p.collider;
    const glm::mat4& m = c.transform().localToWorldMatrix();
    const ShapeKey key = keyOf(p, scaleOf(m));
    if (!p.shape || !(key == p.key)) buildShape(p, key);
    p.trigger = c.isTrigger;
    p.layer = std::clamp(c.gameObject().layer(), 0, kLayerCount - 1);

    if (p.body >= 0) {
        Body& b = bodies[static_cast<size_t>(p.body)];
        Rigidbody& rb = *b.rb;
        // The mass of 1 is a placeholder that bodyMass replaces. There is no motion state:
        // placeObject and afterStep carry transforms across by hand.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, p.shape.get());
        auto rigid = std::make_unique<btRigidBody>(info);
        rigid->setUserIndex(slot);
        p.object = std::move(rigid);
        placeObject(p, m);
        bodyMass(p, rb);
        auto* body = btRigidBody::upcast(p.object.get());
        // The velocities saved by destroyObject or detach are put back, so a body keeps its motion
        // when its Bullet object is made anew.
        body->setLinearVelocity(toBt(PhysicsWorldAccess::keptVelocity(rb)));
        body->setAngularVelocity(toBt(PhysicsWorldAccess::keptAngularVelocity(rb)));
        body->setFriction(0.5f);
        int group, mask;
        filterOf(p, group, mask);
        world->addRigidBody(body, group, mask);
        p.inWorld = true;
        // sync may rebuild the topology after syncBodies has run; this gives applyLocks a valid
        // starting pose for a body created that late.
        b.before = body->getWorldTransform();
    } else {
        p.dynamic = false;
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(p.shape.get());
        obj->setUserIndex(slot);
        int flags = 0;
        p.noResponse = false;
        if (p.character) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_CHARACTER_OBJECT;
            if (!p.character->detectCollisions) {
                flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
                p.noResponse = true;
            }
        } else {
            // A collider under a body or mover is kinematic, as its transform moves it. One with
            // no owner is static.
            flags |= p.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        }
        if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj->setCollisionFlags(flags);
        obj->setFriction(0.5f);
        p.object = std::move(obj);
        // Placed before it is added, so the broadphase's first box is already the right one.
        placeObject(p, m);
        // Static ones sleep so the world leaves their bounds alone; we re-box them when moved.
        p.object->forceActivationState(p.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        int group, mask;
        filterOf(p, group, mask);
        world->addCollisionObject(p.object.get(), group, mask);
        p.inWorld = true;
    }
}

// An inactive collider leaves Bullet's world and comes back as it was: pooled copies (a street's
// worth of coins) would otherwise cost every step in each of Bullet's passes over its objects and
// in every broadphase query. Bodies' shapes are made anew by the topology instead.
void PhysicsWorld::Impl::takeOutObject(int slot) {
    Proxy& p = proxies[static_cast<size_t>(slot)];
    // The collider that serves as a body's shape stays in until rebuildTopology replaces it. The
    // id must be read before the removal, which destroys the broadphase proxy.
    if (!p.object || !p.inWorld || p.body >= 0) return;
    if (btBroadphaseProxy* h = p.object->getBroadphaseHandle()) p.broadphaseId = h->m_uniqueId;
    world->removeCollisionObject(p.object.get());
    p.inWorld = false;
}

void PhysicsWorld::Impl::insertObject(int slot) {
    Proxy& p = proxies[static_cast<size_t>(slot)];
    if (!p.object || p.inWorld) return;
    int group, mask;
    filterOf(p, group, mask);
    world->addCollisionObject(p.object.get(), group, mask);
    p.inWorld = true;
    // Bullet orders each pair's two sides by their proxies' ids, and so which side of a contact
    // hears it first: the old id keeps that order as it was before the collider left.
    btBroadphaseProxy* h = p.object->getBroadphaseHandle();
    if (!h || p.broadphaseId < 0) return;
    // The pair cache finds its entries by proxy id, so pairs made on entry have to be removed
    // while the new id still stands. After the swap, touch has them found again under the old id.
    clearPairs(p.object.get());
    h->m_uniqueId = p.broadphaseId;
    touch(p.object.get());
}

void PhysicsWorld::Impl::setActive(int slot, bool active) {
    proxies[static_cast<size_t>(slot)].active = active;
    // One bit per slot, 64 to a word: slot 70 is bit 6 of word 1. sync walks these bits, so the
    // flag and the bit must change together, here.
    const auto word = static_cast<size_t>(slot) >> 6;
    if (word >= activeSlots.size()) activeSlots.resize(word + 1, 0);
    const uint64_t bit = uint64_t{1} << (slot & 63);
    activeSlots[word] = active ? activeSlots[word] | bit : activeSlots[word] & ~bit;
}

// Removes and frees the Bullet object but keeps the shape for reuse. Callers clear p.body after
// this call, not before, because the velocities are saved to the Rigidbody through it. With no
// object it does nothing.
void PhysicsWorld::Impl::destroyObject(int slot) {
    Proxy& p = proxies[static_cast<size_t>(slot)];
    if (!p.object) return;
    if (auto* rigid = btRigidBody::upcast(p.object.get())) {
        if (p.body >= 0) {
            Rigidbody& rb = *bodies[static_cast<size_t>(p.body)].rb;
            PhysicsWorldAccess::keptVelocity(rb) = toGlm(rigid->getLinearVelocity());
            PhysicsWorldAccess::keptAngularVelocity(rb) = toGlm(rigid->getAngularVelocity());
        }
        if (p.inWorld) world->removeRigidBody(rigid);
    } else if (p.inWorld) {
        world->removeCollisionObject(p.object.get());
    }
    p.inWorld = false;
    p.object.reset();
}

// Drops the cached pairs along with their contact data. The broadphase will not find them again
// for an object at rest, so a collider that should still collide needs touch afterwards.
void PhysicsWorld::Impl::clearPairs(btCollisionObject* object) {
    if (btBroadphaseProxy* h = object->getBroadphaseHandle())
        broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(h, dispatcher.get());
}

// The broadphase finds new pairs only for boxes that move; a jump away and back makes it look
// again without re-creating the proxy (which would allocate).
void PhysicsWorld::Impl::touch(btCollisionObject* object) {
    btBroadphaseProxy* h = object->getBroadphaseHandle();
    if (!h) return;
    btVector3 lo, hi;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
    // The shift is the box's width plus 10, so the moved box is clear of the real one: a box from
    // 0 to 2 on X goes to 12 to 14 and back.
    const btVector3 away(hi.x() - lo.x() + 10.0f, 0, 0);
    broadphase.setAabb(h, lo + away, hi + away, dispatcher.get());
    broadphase.setAabb(h, lo, hi, dispatcher.get());
}

// Brings the Bullet object in line with the proxy's trigger, owner, layer and response fields,
// then forgets pairs made under the old rule. An inactive collider is not touched, so it is left
// without pairs.
void PhysicsWorld::Impl::refreshFilter(int slot) {
    Proxy& p = proxies[static_cast<size_t>(slot)];
    if (!p.object) return;
    int group, mask;
    filterOf(p, group, mask);
    int flags = p.object->getCollisionFlags();
    flags = p.trigger || p.noResponse ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                      : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (p.body < 0 && !p.character) {
        flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        flags |= p.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        p.object->forceActivationState(p.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }
    p.object->setCollisionFlags(flags);
    if (btBroadphaseProxy* h = p.object->getBroadphaseHandle()) {
        // Writing to the proxy directly avoids taking the object out and adding it again, which
        // would give it a new id.
        h->m_collisionFilterGroup = group;
        h->m_collisionFilterMask = mask;
    }
    clearPairs(p.object.get());
    if (p.active) touch(p.object.get());
}

// Which collider is each body's shape, and what each collider moves with. Runs when bodies or
// movers come or go; plain colliders that come and go are handled on the spot.
void PhysicsWorld::Impl::rebuildTopology() {
    topologyDirty = false;
    // First pass: match bodies with their primary colliders. Objects whose role changes are
    // destroyed here and made again in the second pass, once the primaries are settled.
    for (int bi = 0; bi < static_cast<int>(bodies.size()); ++bi) {
        Body& b = bodies[static_cast<size_t>(bi)];
        if (!b.used) continue;
        const int want = b.active ? choosePrimary(bi) : -1;
        if (want == b.primary) continue;
        if (b.primary >= 0) {
            destroyObject(b.primary);
            proxies[static_cast<size_t>(b.primary)].body = -1;
        }
        b.primary = want;
        if (want >= 0) {
            Proxy& p = proxies[static_cast<size_t>(want)];
            // If the collider was another body's primary, that body lets go of it, so two bodies
            // do not claim one slot. destroyObject then runs while p.body still names the old
            // body, which therefore receives the velocities.
            if (p.body >= 0 && p.body != bi) bodies[static_cast<size_t>(p.body)].primary = -1;
            destroyObject(want);
            p.body = bi;
        }
    }
    // Second pass: a body coming or going can change the owner of colliders anywhere below it, so
    // the tags of the active slots are worked out again. Objects that remained are refiltered just
    // where the tag changed.
    for (int slot = 0; slot < static_cast<int>(proxies.size()); ++slot) {
        Proxy& p = proxies[static_cast<size_t>(slot)];
        if (!p.used || !p.active) continue;
        uint32_t tag;
        int follows;
        computeOwner(slot, tag, follows);
        const bool changed = tag != p.owner;
        p.owner = tag;
        p.follows = follows;
        if (!p.object) {
            createObject(slot);
        } else {
            insertObject(slot);
            if (changed) refreshFilter(slot);
        }
    }
}

// ---- registration ------------------------------------------------------------------------

void PhysicsWorld::Impl::attach(Collider& c) {
    // A collider keeps its slot while it is disabled, so coming back reuses the entry, shape and
    // object. slot is a reference into the collider, and assigning it registers the number there.
    int32_t& slot = PhysicsWorldAccess::proxy(c);
    if (slot < 0) {
        if (!freeProxies.empty()) {
            slot = freeProxies.back();
            freeProxies.pop_back();
        } else {
            slot = static_cast<int32_t>(proxies.size());
            proxies.emplace_back();
        }
        // The reference is taken after emplace_back, which may move the vector. The reset clears
        // what an earlier user of the slot left.
        Proxy& p = proxies[static_cast<size_t>(slot)];
        p = Proxy{};
        p.used = true;
        p.collider = &c;
        p.id = c.objectId();
        p.character = dynamic_cast<CharacterController*>(&c);
        PhysicsWorldAccess::world(c) = &owner;
    }
    Proxy& p = proxies[static_cast<size_t>(slot)];
    if (p.active) return;
    setActive(slot, true);
    // A mover changes what the colliders below it belong to, and a collider beside a Rigidbody may
    // become its primary, so neither can be placed alone.
    if (p.character || c.gameObject().getComponent<Rigidbody>()) topologyDirty = true;
    if (topologyDirty) return;  // the rebuild places it
    computeOwner(slot, p.owner, p.follows);
    if (!p.object) {
        createObject(slot);
    } else {
        insertObject(slot);
        // The object may have moved, or changed owner, while its collider was out. Placing it
        // after the insert also updates its broadphase box.
        placeObject(p, c.transform().localToWorldMatrix());
        refreshFilter(slot);
    }
}

void PhysicsWorld::Impl::detach(Collider& c) {
    const int slot = PhysicsWorldAccess::proxy(c);
    if (slot < 0) return;
    Proxy& p = proxies[static_cast<size_t>(slot)];
    if (!p.active) return;
    // The slot is marked inactive first, so that refreshFilter gives it an empty filter and drops
    // its pairs without searching for new ones. The exits are queued while the slot still
    // identifies this collider.
    setActive(slot, false);
    queueExits(slot);
    if (p.object) refreshFilter(slot);
    takeOutObject(slot);
    if (p.body >= 0 || p.character) topologyDirty = true;
}

void PhysicsWorld::Impl::release(Collider& c) {
    const int slot = PhysicsWorldAccess::proxy(c);
    if (slot < 0) return;
    detach(c);
    // Pending exits are delivered before the slot number can be handed to another collider.
    flushExitsOf(slot);
    Proxy& p = proxies[static_cast<size_t>(slot)];
    if (p.body >= 0) {
        // The body lets go of the collider first and the object is destroyed while p.body is still
        // set, so the velocities survive for the next primary.
        bodies[static_cast<size_t>(p.body)].primary = -1;
        destroyObject(slot);
        p.body = -1;
        topologyDirty = true;
    }
    destroyObject(slot);
    // Pairs that named this slot are dead already; stale copies must not match a reuse.
    for (PairState& s : previous)
        if (s.a == slot || s.b == slot) s.dead = true;
    p = Proxy{};
    freeProxies.push_back(slot);
    PhysicsWorldAccess::proxy(c) = -1;
    PhysicsWorldAccess::world(c) = nullptr;
}

// Registers the body but makes no Bullet object; the rebuild does that once it has chosen a
// collider. A body with no active collider on its own object stays registered with primary -1.
void PhysicsWorld::Impl::attach(Rigidbody& rb) {
    int32_t& slot = PhysicsWorldAccess::body(rb);
    if (slot < 0) {
        if (!freeBodies.empty()) {
            slot = freeBodies.back();
            freeBodies.pop_back();
        } else {
            slot = static_cast<int32_t>(bodies.size());
            bodies.emplace_back();
        }
        Body& b = bodies[static_cast<size_t>(slot)];
        b = Body{};
        b.used = true;
        b.rb = &rb;
        b.id = rb.objectId();
        PhysicsWorldAccess::world(rb) = &owner;
    }
    bodies[static_cast<size_t>(slot)].active = true;
    topologyDirty = true;
}

void PhysicsWorld::Impl::detach(Rigidbody& rb) {
    const int slot = PhysicsWorldAccess::body(rb);
    if (slot < 0) return;
    Body& b = bodies[static_cast<size_t>(slot)];
    if (!b.active) return;
    b.active = false;
    // The Bullet body remains until the next rebuild, so its velocities are copied at once instead
    // of waiting for destroyObject.
    if (btRigidBody* rigid = rigidOf(b)) {
        PhysicsWorldAccess::keptVelocity(rb) = toGlm(rigid->getLinearVelocity());
        PhysicsWorldAccess::keptAngularVelocity(rb) = toGlm(rigid->getAngularVelocity());
    }
    topologyDirty = true;
}

void PhysicsWorld::Impl::release(Rigidbody& rb) {
    const int slot = PhysicsWorldAccess::body(rb);
    if (slot < 0) return;
    detach(rb);
    Body& b = bodies[static_cast<size_t>(slot)];
    // destroyObject writes to the Rigidbody through this entry, so it must come before the entry
    // is cleared.
    if (b.primary >= 0) {
        destroyObject(b.primary);
        proxies[static_cast<size_t>(b.primary)].body = -1;
    }
    // Colliders that followed this body forget the number, or velocityOf would read whichever body
    // takes the slot next.
    for (Proxy& p : proxies)
        if (p.follows == slot) p.follows = -1;
    b = Body{};
    freeBodies.push_back(slot);
    PhysicsWorldAccess::body(rb) = -1;
    PhysicsWorldAccess::world(rb) = nullptr;
    topologyDirty = true;
}

// ---- the step ----------------------------------------------------------------------------

btRigidBody* PhysicsWorld::Impl::rigidOf(const Body& b) const {
    if (b.primary < 0) return nullptr;
    return btRigidBody::upcast(proxies[static_cast<size_t>(b.primary)].object.get());
}

glm::vec3 PhysicsWorld::Impl::velocityOf(int slot) const {
    const Proxy& p = proxies[static_cast<size_t>(slot)];
    // A collider's speed is its mover's, or that of the body it shapes, or that of the body it
    // follows. With none of these it is zero.
    if (p.character) return p.character->velocity();
    const int bi = p.body >= 0 ? p.body : p.follows;
    if (bi < 0 || !bodies[static_cast<size_t>(bi)].used) return glm::vec3(0.0f);
    // Velocities from before the step: by now the solver has already stopped what collided.
    const Body& b = bodies[static_cast<size_t>(bi)];
    if (b.primary < 0) return glm::vec3(0.0f);
    // A kinematic body is the exception to reading velocities from before the step: Bullet works
    // its velocity out from its move during the step, so the body is asked directly.
    if (b.rb->isKinematic())
        if (btRigidBody* rigid = rigidOf(b)) return toGlm(rigid->getLinearVelocity());
    return b.velocityBefore;
}

// Compares the collider's public fields and matrix with what was last applied and updates just
// what differs. p.object must exist.
void PhysicsWorld::Impl::syncProxy(int slot) {
    Proxy& p = proxies[static_cast<size_t>(slot)];
    Collider& c = *p.collider;
    if (c.isTrigger != p.trigger) {
        p.trigger = c.isTrigger;
        // choosePrimary prefers solids to triggers, so this switch may change which collider
        // shapes the body.
        if (c.gameObject().getComponent<Rigidbody>()) topologyDirty = true;
        refreshFilter(slot);
    }
    const int layer = std::clamp(c.gameObject().layer(), 0, kLayerCount - 1);
    if (layer != p.layer) {
        p.layer = layer;
        refreshFilter(slot);
    }
    // The two flags are opposites, so being equal means that the setting has changed.
    if (p.character && p.noResponse == p.character->detectCollisions) {
        p.noResponse = !p.character->detectCollisions;
        refreshFilter(slot);
    }
    const glm::mat4& m = c.transform().localToWorldMatrix();
    const bool sameMatrix = m == p.seen;
    // With the matrix unchanged the stored scale still holds, which saves three square roots per
    // collider.
    const ShapeKey raw = keyOf(p, sameMatrix ? p.key.scale : scaleOf(m));
    if (!(raw == p.key)) {
        buildShape(p, raw);
        // buildShape has just freed the shape the object pointed to, so the new one is set before
        // Bullet uses the object again. The cached pairs hold contact data for the old shape and
        // are dropped too.
        p.object->setCollisionShape(p.shape.get());
        if (p.body >= 0) bodyMass(p, *bodies[static_cast<size_t>(p.body)].rb);
        clearPairs(p.object.get());
        placeObject(p, m);
        touch(p.object.get());
        return;
    }
    if (!sameMatrix) placeObject(p, m);
}

void PhysicsWorld::Impl::syncBodies() {
    for (Body& b : bodies) {
        if (!b.used || !b.active || b.primary < 0) continue;
        btRigidBody* rigid = rigidOf(b);
        if (!rigid) continue;
        Proxy& p = proxies[static_cast<size_t>(b.primary)];
        Rigidbody& rb = *b.rb;
        Transform& t = rb.transform();
        if (b.hasTargetPosition || b.hasTargetRotation) {
            // The half that was not requested keeps the transform's present value. Clearing both
            // flags makes a request count once.
            const glm::vec3 pos = b.hasTargetPosition ? b.targetPosition : t.position();
            const glm::quat rot = b.hasTargetRotation ? b.targetRotation : t.rotation();
            b.hasTargetPosition = b.hasTargetRotation = false;
            t.setPosition(pos);
            t.setRotation(rot);
            const glm::mat4& m = t.localToWorldMatrix();
            const btTransform xf(toBt(rot), toBt(glm::vec3(m * glm::vec4(p.collider->center, 1.0f))));
            // The interpolation transform stays at the old pose here, and Bullet turns the
            // difference into velocity: 0.1 units in a 0.02 s step is 5 units per second. For a
            // dynamic body, setCenterOfMassTransform moves both, so the jump adds no speed.
            if (rb.isKinematic())
                rigid->setWorldTransform(xf);  // the step turns the move into a velocity
            else
                rigid->setCenterOfMassTransform(xf);
            // Marks the new matrix as known. Otherwise syncProxy below would take it for a
            // teleport, and placeObject would wipe out the difference the velocity comes from.
            p.seen = m;
            world->updateSingleAabb(rigid);
        }
        // Shape, trigger and layer changes, and transforms set by game code (a teleport).
        syncProxy(b.primary);
        // Taken last, after moves and teleports: the pose is what applyLocks restores and the
        // velocity is what velocityOf reports for contacts.
        b.before = rigid->getWorldTransform();
        b.velocityBefore = toGlm(rigid->getLinearVelocity());
    }
}

void PhysicsWorld::Impl::sync() {
    ensureTopology();
    syncBodies();
    // In slot order, as a walk over every slot would go.
    for (size_t word = 0; word < activeSlots.size(); ++word)
        for (uint64_t bits = activeSlots[word]; bits; bits &= bits - 1) {
            // countr_zero gives the lowest set bit and bits &= bits - 1 clears it. Bits 2 and 6 of
            // word 1 yield slots 66 and then 70. Primaries are skipped because syncBodies has
            // handled them.
            const int slot = static_cast<int>((word << 6) + static_cast<size_t>(std::countr_zero(bits)));
            Proxy& p = proxies[static_cast<size_t>(slot)];
            if (p.used && p.active && p.object && p.body < 0) syncProxy(slot);
        }
    // A trigger switch found during the walk can mark the topology dirty, and the step must not
    // run on outdated bodies.
    ensureTopology();
}

// Puts locked coordinates back to their values before the step. Positions here are those of the
// shape's centre, not the object's origin.
void PhysicsWorld::Impl::applyLocks(Body& b, btRigidBody& rigid) {
    const RigidbodyConstraints c = b.rb->constraints();
    if (c == RigidbodyConstraints::None) return;
    btTransform xf = rigid.getWorldTransform();
    btVector3 pos = xf.getOrigin();
    btVector3 v = rigid.getLinearVelocity();
    btVector3 w = rigid.getAngularVelocity();
    const btVector3 was = b.before.getOrigin();
    const RigidbodyConstraints axes[3][2] = {
        {RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezeRotationX},
        {RigidbodyConstraints::FreezePositionY, RigidbodyConstraints::FreezeRotationY},
        {RigidbodyConstraints::FreezePositionZ, RigidbodyConstraints::FreezeRotationZ},
    };
    for (int i = 0; i < 3; ++i) {
        if (has(c, axes[i][0])) {
            pos[i] = was[i];
            v[i] = 0.0f;
        }
        if (has(c, axes[i][1])) w[i] = 0.0f;
    }
    xf.setOrigin(pos);
    // The orientation is restored when rotation is frozen as a whole; a lock on a single axis just
    // has its spin zeroed.
    if (has(c, RigidbodyConstraints::FreezeRotation)) xf.setRotation(b.before.getRotation());
    rigid.setCenterOfMassTransform(xf);
    rigid.setLinearVelocity(v);
    rigid.setAngularVelocity(w);
}

void PhysicsWorld::Impl::afterStep() {
    for (Body& b : bodies) {
        if (!b.used || !b.active || b.primary < 0) continue;
        btRigidBody* rigid = rigidOf(b);
        // Kinematic bodies are driven by their transforms, so nothing is copied back for them.
        if (!rigid || b.rb->isKinematic()) continue;
        applyLocks(b, *rigid);
        Proxy& p = proxies[static_cast<size_t>(b.primary)];
        const btTransform& xf = rigid->getWorldTransform();
        const glm::quat rot = toGlm(xf.getRotation());
        // Undoes the collider's centre: with an offset of (0, 1, 0), no rotation and the shape's
        // centre at y = 3, the object goes to y = 2.
        const glm::vec3 pos = toGlm(xf.getOrigin()) - rot * p.offset;
        Transform& t = b.rb->transform();
        t.setPosition(pos);
        t.setRotation(rot);
        // Read back after both setters, so the next sync does not mistake the solver's own
        // movement for a teleport by game code.
        p.seen = t.localToWorldMatrix();
    }
}

// ---- PhysicsWorld ------------------------------------------------------------------------

namespace {
// Before any Bullet object of the world exists, so that all of them come from the recycling heap.
std::unique_ptr<PhysicsWorld::Impl> makeImpl(PhysicsWorld& owner) {
    bullet_heap::install();
    return std::make_unique<PhysicsWorld::Impl>(owner);
}
}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(makeImpl(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::install(Engine& engine) {
    PhysicsWorld& world = engine.addSystem(std::make_unique<PhysicsWorld>());
    engine.services().provideBorrowed(&world);
    return world;
}

PhysicsWorld* PhysicsWorld::of(Engine& engine) {
    return engine.services().get<PhysicsWorld>();
}

void PhysicsWorld::reserveFor(const std::vector<Collider*>& colliders) {
    // Makes room for the Bullet objects that these colliders will need, so that creating them in
    // bulk draws on reserved blocks. Colliders that already have an object are not counted.
    size_t fresh = 0;
    for (const Collider* c : colliders) {
        // A collider that came and went while the topology waited for a rebuild has a slot but
        // has never had an object either.
        const int slot = PhysicsWorldAccess::proxy(*c);
        fresh += slot < 0 || !impl_->proxies[static_cast<size_t>(slot)].object;
    }
    if (fresh == 0) return;
    // What one collider takes of Bullet's: its object, its shape, its broadphase proxy, and a
    // leaf and an inner node of the broadphase tree; Bullet asks for each with room to align it.
    const auto block = [](size_t bytes) { return bytes + sizeof(void*) + 16; };
    bullet_heap::reserve(block(sizeof(btCollisionObject)), fresh);
    // The shape's type is not looked at, so room is made for the largest of the three.
    bullet_heap::reserve(block(std::max({sizeof(btBoxShape), sizeof(btSphereShape), sizeof(btCapsuleShape)})),
                         fresh);
    bullet_heap::reserve(block(sizeof(btDbvtProxy)), fresh);
    bullet_heap::reserve(block(sizeof(btDbvtNode)), 2 * fresh);
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
    gravity_ = g;
    impl_->world->setGravity(toBt(g));
    // Bodies opt out of the world's gravity in bodyMass, so the new value has to be handed to them
    // one by one, under the same condition as there.
    for (Body& b : impl_->bodies)
        if (b.used && b.primary >= 0)
            if (btRigidBody* rigid = impl_->rigidOf(b))
                rigid->setGravity(b.rb->useGravity() && !b.rb->isKinematic() ? toBt(g) : btVector3(0, 0, 0));
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) {
        log::errorf("Physics: layer pair ({}, {}) is outside 0..{}", a, b, kLayerCount - 1);
        return;
    }
    // Both directions are written, which is what lets canCollide test one. For layers 3 and 5,
    // entry 3 changes bit 5 and entry 5 changes bit 3.
    auto set = [&](int x, int y) {
        uint32_t& m = impl_->layerMasks[static_cast<size_t>(x)];
        m = ignore ? (m & ~(1u << y)) : (m | (1u << y));
    };
    set(a, b);
    set(b, a);
    // Pairs already cached were judged by the old table, so the colliders on either layer are
    // filtered again.
    for (int slot = 0; slot < static_cast<int>(impl_->proxies.size()); ++slot) {
        const Proxy& p = impl_->proxies[static_cast<size_t>(slot)];
        if (p.used && p.active && (p.layer == a || p.layer == b)) impl_->refreshFilter(slot);
    }
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return ((impl_->layerMasks[static_cast<size_t>(a)] >> b) & 1u) == 0;
}

void PhysicsWorld::syncTransforms() {
    impl_->sync();
}

void PhysicsWorld::simulate(float seconds) {
    Impl& w = *impl_;
    if (w.dispatching) return;  // a contact callback cannot step the world it is called from
    // A step of zero or less moves nothing and leaves triggerHits as the last step filled it, but
    // contacts are still gathered and events sent.
    if (seconds > 0.0f) {
        w.sync();
        w.triggerHits.clear();
        // With 0 substeps Bullet advances once by exactly the given time, without saving up a
        // remainder for later calls.
        w.world->stepSimulation(seconds, 0, seconds);
        // Transforms are written back before events go out, so callbacks see the objects where the
        // step left them.
        w.afterStep();
    }
    w.gatherContacts();
    w.makeEvents();
    w.dispatch();
}

int PhysicsWorld::colliderCount() const {
    int n = 0;
    for (const Proxy& p : impl_->proxies) n += p.used && p.active;
    return n;
}

int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (const Body& b : impl_->bodies) n += b.used && b.active;
    return n;
}

int PhysicsWorld::contactPairCount() const {
    int n = 0;
    for (const PairState& s : impl_->previous) n += !s.dead;
    return n;
}

void PhysicsWorld::fixedStep(Engine&, float stepSeconds) {
    simulate(stepSeconds);
}

void PhysicsWorld::sceneUnloading(Engine&) {}

void PhysicsWorld::sceneLoaded(Engine&) {
    // The bodies and objects are built at load time instead of in the first step or query that
    // needs them.
    impl_->ensureTopology();
}

void PhysicsWorld::shutdown(Engine&) {}

}  // namespace kv
