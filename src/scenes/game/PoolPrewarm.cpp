#include "scenes/game/PoolPrewarm.h"

kv::Routine PoolPrewarm::prewarm() {
    int built = 0;
    for (const auto& [name, copies] : templates) {
        const int missing = copies - engine().pool().idleCount(name);
        for (int i = 0; i < missing; ++i) {
            engine().pool().prewarm(name, 1);
            if (++built % perFrame == 0) co_await kv::NextFrame{};
        }
    }
    done_ = true;
}
