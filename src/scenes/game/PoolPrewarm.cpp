#include "scenes/game/PoolPrewarm.h"

#include "platform/core/prototypes.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace {
// A magnet starts a routine per coin in reach every frame until the coin is caught: ten coins in
// reach for the third of a second a flight lasts is some 200 routines at once.
constexpr size_t kLiveRoutines = 512;
struct FrameReserve {
    size_t bytes;
    int count;
};
constexpr FrameReserve kFrameReserves[] = {{128, 64}, {256, 256}, {512, 64}, {1024, 16}};
}  // namespace

kv::Routine PoolPrewarm::prewarm() {
    engine().reserveRoutines(kLiveRoutines);
    for (const FrameReserve& r : kFrameReserves) kv::Routine::reserveFrames(r.bytes, r.count);
    int built = 0;
    for (const auto& [name, copies] : templates) {
        // The track reads each template's prototype when it lays a copy; build those now too.
        kv::Prototypes::of(engine()).get(name);
        const int missing = copies - engine().pool().idleCount(name);
        for (int i = 0; i < missing; ++i) {
            engine().pool().prewarm(name, 1);
            if (++built % perFrame == 0) co_await kv::NextFrame{};
        }
    }
    // The pooled copies' colliders join the physics world on their first use, minutes into the
    // run for the rarer packs: their memory is set aside now.
    if (kv::PhysicsWorld* physics = kv::PhysicsWorld::of(engine()))
        physics->reserveFor(engine().findObjectsOfType<kv::Collider>(/*includeInactive=*/true));
    done_ = true;
}
