// Contact tracking: which pairs touch after a step, the enter/stay/exit events, their dispatch.
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/physics_world_impl.h"

namespace kv {

namespace {

// Bodies resting on each other hover around zero separation; a little slack keeps a resting
// contact from flickering between exit and enter.
constexpr float kContactOffset = 0.01f;

// Packs both slots and the kind into one sortable number, the same whichever side comes first:
// slots 5 and 2 give (2 << 33) | (5 << 1) | kind. The kind has the lowest bit to itself, so a
// trigger pair and a collision pair of the same slots stay apart. Slots must not be negative.
uint64_t pairKey(int a, int b, PairKind kind) {
    const auto lo = static_cast<uint64_t>(std::min(a, b));
    const auto hi = static_cast<uint64_t>(std::max(a, b));
    return (lo << 33) | (hi << 1) | static_cast<uint64_t>(kind);
}

}  // namespace

// Builds `current` from Bullet's manifolds and from triggerHits, as one entry per key in key
// order, which is the form makeEvents needs for its merge.
void PhysicsWorld::Impl::gatherContacts() {
    current.clear();
    samples.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const int a = m->getBody0()->getUserIndex();
        const int b = m->getBody1()->getUserIndex();
        // A negative index names no slot, and the table lookups below would run out of range.
        if (a < 0 || b < 0) continue;
        const Proxy& pa = proxies[static_cast<size_t>(a)];
        const Proxy& pb = proxies[static_cast<size_t>(b)];
        if (!canCollide(pa, pb)) continue;
        float nearest = m->getContactPoint(0).getDistance();
        for (int k = 1; k < count; ++k) nearest = std::min(nearest, m->getContactPoint(k).getDistance());
        PairState s;
        s.a = a;
        s.b = b;
        if (pa.trigger || pb.trigger) {
            // Triggers get no slack: a gap of 0.005 is a collision contact but not yet a trigger
            // contact.
            if (nearest > 0.0f) continue;
            s.kind = PairKind::Trigger;
        } else {
            if (pa.noResponse || pb.noResponse || nearest > kContactOffset) continue;
            s.kind = PairKind::Collision;
            // Index of the pair's first sample. Every collision pair takes kMaxContacts entries in
            // a row, used or not, so with 4 per pair the third pair starts at 8.
            s.sample = static_cast<int>(samples.size());
            const int kept = std::min(count, Collision::kMaxContacts);
            for (int k = 0; k < Collision::kMaxContacts; ++k) {
                ContactSample c{};
                if (k < kept) {
                    const btManifoldPoint& pt = m->getContactPoint(k);
                    c = {pt.getPositionWorldOnA(), pt.getPositionWorldOnB(), pt.m_normalWorldOnB,
                         pt.getDistance()};
                } else {
                    c.distance = 1e30f;  // marks an unused sample
                }
                samples.push_back(c);
            }
        }
        s.key = pairKey(a, b, s.kind);
        current.push_back(s);
    }
    for (const auto& [a, b] : triggerHits) {
        PairState s;
        s.a = a;
        s.b = b;
        s.kind = PairKind::Trigger;
        s.key = pairKey(a, b, s.kind);
        current.push_back(s);
    }
    // Sorting puts equal keys side by side, without which unique would miss duplicates such as a
    // trigger pair found both by a manifold and in triggerHits.
    std::sort(current.begin(), current.end(),
              [](const PairState& x, const PairState& y) { return x.key < y.key; });
    current.erase(std::unique(current.begin(), current.end(),
                              [](const PairState& x, const PairState& y) { return x.key == y.key; }),
                  current.end());
}

// Walks the sorted `previous` and `current` side by side: a key only in `current` is an enter,
// only in `previous` an exit, in both a stay. Dead pairs go first, since queueExits has dealt with
// their exits; if such a pair touches again it counts as a new enter.
void PhysicsWorld::Impl::makeEvents() {
    std::erase_if(previous, [](const PairState& s) { return s.dead; });
    events.clear();
    auto event = [&](EventType type, const PairState& s, int pairIndex) {
        ContactEvent e;
        e.type = type;
        e.kind = s.kind;
        e.a = s.a;
        e.b = s.b;
        e.ca = proxies[static_cast<size_t>(s.a)].collider;
        e.cb = proxies[static_cast<size_t>(s.b)].collider;
        e.pair = pairIndex;
        e.velocityA = velocityOf(s.a);
        e.velocityB = velocityOf(s.b);
        // The points are copied into the event, so it does not depend on `samples`, which the next
        // gatherContacts clears.
        if (type == EventType::Enter && s.sample >= 0) {
            for (int k = 0; k < Collision::kMaxContacts; ++k) {
                const ContactSample& c = samples[static_cast<size_t>(s.sample + k)];
                if (c.distance > 1e29f) break;
                e.contacts[static_cast<size_t>(k)] = c;
                e.contactCount = k + 1;
            }
        }
        events.push_back(e);
    };
    // Enters first, then stays, then exits, each in pair order, so a step reads the same every run.
    for (EventType pass : {EventType::Enter, EventType::Stay, EventType::Exit}) {
        size_t i = 0, j = 0;
        while (i < previous.size() || j < current.size()) {
            if (j == current.size() || (i < previous.size() && previous[i].key < current[j].key)) {
                // An exit is owed only where the enter was delivered, so no side hears an exit
                // without its enter.
                if (pass == EventType::Exit && previous[i].delivered) event(EventType::Exit, previous[i], -1);
                ++i;
            } else if (i == previous.size() || current[j].key < previous[i].key) {
                // The index j stays right after the swap below, when deliver uses it to find the
                // pair in `previous`.
                if (pass == EventType::Enter) event(EventType::Enter, current[j], static_cast<int>(j));
                ++j;
            } else {
                // The new entry replaces the old one, so the flag must move along or the pair's
                // later exit would be lost.
                current[j].delivered = previous[i].delivered;
                // Only triggers report stays; a lasting collision is silent until its exit.
                if (pass == EventType::Stay && current[j].kind == PairKind::Trigger && current[j].delivered)
                    event(EventType::Stay, current[j], static_cast<int>(j));
                ++i;
                ++j;
            }
        }
    }
    previous.swap(current);
}

// Comparing the collider as well as the flags catches a slot that now belongs to a different
// collider.
bool PhysicsWorld::Impl::stillThere(int slot, const Ref<Collider>& c) const {
    const Collider* live = c.get();
    if (!live) return false;
    const Proxy& p = proxies[static_cast<size_t>(slot)];
    return p.used && p.active && p.collider == live;
}

namespace {

bool reachable(const Collider& c) {
    const GameObject& o = c.gameObject();
    return o.activeInHierarchy() && !o.isDestroyPending();
}

void fillCollision(Collision& out, Collider& self, Collider& other, const ContactEvent& e, bool selfIsA) {
    out.collider = &other;
    out.rigidbody = other.attachedRigidbody();
    // Other minus self: with A at 3 and B at 1 along an axis, A reads -2 and B reads +2.
    out.relativeVelocity = selfIsA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    out.contactCount = e.type == EventType::Enter ? e.contactCount : 0;
    for (int k = 0; k < out.contactCount; ++k) {
        const ContactSample& s = e.contacts[static_cast<size_t>(k)];
        ContactPoint& cp = out.contacts[static_cast<size_t>(k)];
        cp.point = (toGlm(s.onA) + toGlm(s.onB)) * 0.5f;
        // Bullet's normal points from B towards A.
        cp.normal = selfIsA ? toGlm(s.normalOnB) : -toGlm(s.normalOnB);
        cp.separation = s.distance;
        cp.thisCollider = &self;
        cp.otherCollider = &other;
    }
}

// Every component of the object hears it, enabled or not, while the object stays active.
void sendTo(Collider& self, Collider& other, const ContactEvent& e, bool selfIsA) {
    if (!reachable(self)) return;
    GameObject& o = self.gameObject();
    Collision collision;
    if (e.kind == PairKind::Collision) fillCollision(collision, self, other, e, selfIsA);
    // Indexed, with the size read again each round, because a callback may add or remove
    // components.
    for (size_t i = 0; i < o.components().size(); ++i) {
        if (!reachable(self)) return;
        Component* c = o.components()[i].get();
        if (e.kind == PairKind::Trigger) {
            if (e.type == EventType::Enter)
                c->OnTriggerEnter(other);
            else if (e.type == EventType::Stay)
                c->OnTriggerStay(other);
            else
                c->OnTriggerExit(other);
        } else {
            if (e.type == EventType::Enter)
                c->OnCollisionEnter(collision);
            else if (e.type == EventType::Exit)
                c->OnCollisionExit(collision);
        }
    }
}

}  // namespace

void PhysicsWorld::Impl::deliver(ContactEvent& e) {
    Collider* a = e.ca.get();
    Collider* b = e.cb.get();
    if (!a || !b) return;
    if (e.type == EventType::Stay) {
        // A side that left the world since the step owes its exit instead.
        if (!stillThere(e.a, e.ca) || !stillThere(e.b, e.cb)) return;
    } else if (e.type == EventType::Enter) {
        PairState& s = previous[static_cast<size_t>(e.pair)];
        const bool gone = s.dead || !stillThere(e.a, e.ca) || !stillThere(e.b, e.cb);
        if (gone) {
            // It touched during the step and has left since (an earlier callback hid one side):
            // the side still there hears both, so what it counts stays balanced.
            sendTo(*a, *b, e, true);
            sendTo(*b, *a, e, false);
            ContactEvent exit = e;
            exit.type = EventType::Exit;
            exit.contactCount = 0;
            sendTo(*a, *b, exit, true);
            sendTo(*b, *a, exit, false);
            // `delivered` stays false here, so neither makeEvents nor queueExits raises a second
            // exit for this pair.
            return;
        }
        // Set before the callbacks run: if one of them leads to queueExits for this pair, the exit
        // is then queued.
        s.delivered = true;
    }
    sendTo(*a, *b, e, true);
    sendTo(*b, *a, e, false);
}

void PhysicsWorld::Impl::dispatch() {
    // While this is set, flushExitsOf leaves the queue alone, so entries are not removed under the
    // loops below.
    dispatching = true;
    // Exits owed by colliders that left between steps come first, then this step's events,
    // then exits owed by colliders that callbacks turned off.
    for (size_t i = 0; i < pendingExits.size(); ++i) {
        // A copy, because callbacks may queue more exits and move the storage while deliver still
        // reads the event.
        ContactEvent e = pendingExits[i];
        deliver(e);
    }
    pendingExits.clear();
    for (size_t i = 0; i < events.size(); ++i) deliver(events[i]);
    // The size is read each round, so exits queued by these callbacks are delivered in the same
    // loop.
    for (size_t i = 0; i < pendingExits.size(); ++i) {
        ContactEvent e = pendingExits[i];
        deliver(e);
    }
    pendingExits.clear();
    events.clear();
    dispatching = false;
}

// Ends every live pair of the slot. Entries are only marked, not erased, because waiting enter
// events refer to them by index; makeEvents drops them later.
void PhysicsWorld::Impl::queueExits(int slot) {
    for (PairState& s : previous) {
        if (s.dead || (s.a != slot && s.b != slot)) continue;
        s.dead = true;
        // The enter has not gone out. If it is still waiting, deliver sees the dead mark and sends
        // enter and exit together.
        if (!s.delivered) continue;
        ContactEvent e;
        e.type = EventType::Exit;
        e.kind = s.kind;
        e.a = s.a;
        e.b = s.b;
        e.ca = proxies[static_cast<size_t>(s.a)].collider;
        e.cb = proxies[static_cast<size_t>(s.b)].collider;
        // Velocities are read now, while the slot still holds its collider, not at delivery.
        e.velocityA = velocityOf(s.a);
        e.velocityB = velocityOf(s.b);
        pendingExits.push_back(e);
    }
}

// A destroyed collider settles what it owes now, while the other side can still be told who left.
void PhysicsWorld::Impl::flushExitsOf(int slot) {
    if (dispatching) return;  // the running dispatch drains them
    size_t kept = 0;
    const size_t before = pendingExits.size();
    for (size_t i = 0; i < before; ++i) {
        ContactEvent& e = pendingExits[i];
        if (e.a == slot || e.b == slot) {
            // Copied and marked as taken before delivery, since a callback can grow the queue and
            // leave `e` dangling.
            ContactEvent copy = e;
            e.a = e.b = -2;  // taken
            deliver(copy);
        }
    }
    // Closes the gaps in order: with the middle one of three taken, the first and third remain,
    // followed by exits queued during delivery.
    for (size_t i = 0; i < pendingExits.size(); ++i)
        if (pendingExits[i].a != -2) pendingExits[kept++] = pendingExits[i];
    pendingExits.resize(kept);
}

}  // namespace kv
