#include "scenes/game/PoolPrewarm.h"

#include "platform/core/prototypes.h"

kv::Routine PoolPrewarm::prewarm() {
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
    done_ = true;
}
