// Bullet's heap: freed blocks are kept by size and handed out again, so a steady run allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv::bullet_heap {

// Routes Bullet's allocations (btAlignedAlloc) through the recycling heap for the rest of the
// process. Safe to call more than once and from any thread; blocks Bullet took before it
// are still freed correctly. PhysicsWorld calls it before building its Bullet objects.
void install();

// Makes room for `blocks` more blocks of `blockBytes` each without asking the C heap later, for
// objects a scene knows it will make (the colliders of pooled copies that have not been used yet).
void reserve(size_t blockBytes, size_t blocks);

struct Stats {
    uint64_t requests = 0;    // blocks Bullet asked for since install
    uint64_t fromSystem = 0;  // of those, how many needed new memory from the C heap
};
// Counts since install; both zero when it was never installed.
Stats stats();

}  // namespace kv::bullet_heap
