// Bullet's broadphase trees give up a node whenever a proxy moves between them (a collider that
// stops moving, one that moves again, a pooled one coming back) and take a new one from the
// heap; proxies and bodies of reactivated objects do the same. Keeping freed blocks per size
// class turns that churn into reuse.
#include "platform/physics/bullet_heap.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <type_traits>

#include <LinearMath/btAlignedAllocator.h>

namespace kv::bullet_heap {

namespace {

// Powers of two from 32 bytes to 16 KiB. Larger blocks are arrays that grow to the world's
// size once; they go straight to the C heap.
constexpr int kClasses = 10;
constexpr size_t kSmallest = 32;
constexpr size_t kLargest = kSmallest << (kClasses - 1);
constexpr size_t kSlabBytes = 64 * 1024;
constexpr int kMaxSlabs = 16384;  // 1 GiB of small blocks; past that, blocks come from the C heap

struct FreeBlock {
    FreeBlock* next;
};

struct Slab {
    char* begin;
    int sizeClass;
};

struct Heap {
    std::mutex lock;
    FreeBlock* free[kClasses];
    size_t freeCount[kClasses];
    char* cursor[kClasses];
    char* end[kClasses];
    Slab slabs[kMaxSlabs];  // sorted by address, so a free can tell our blocks from others
    int slabCount;
    uint64_t requests;
    uint64_t fromSystem;
    bool installed;
};

// Bullet objects can outlive every destructor at exit, so the heap is never destroyed (a union
// whose destructor leaves its member alone: some C++ libraries give std::mutex a destructor).
// Nothing allocates through it before main, so its initialisation comes first wherever it runs.
union NeverDestroyed {
    constexpr NeverDestroyed() : value() {}
    ~NeverDestroyed() {}
    Heap value;
};
NeverDestroyed heapStorage;
Heap& heap = heapStorage.value;

int classOf(size_t size) {
    int c = 0;
    while ((kSmallest << c) < size) ++c;
    return c;
}

// The slab holding p, or nullptr for a block from the C heap (large, or taken before install).
const Slab* slabOf(const void* p) {
    const char* at = static_cast<const char*>(p);
    const Slab* first = heap.slabs;
    const Slab* last = heap.slabs + heap.slabCount;
    const Slab* after =
        std::upper_bound(first, last, at, [](const char* a, const Slab& s) { return a < s.begin; });
    if (after == first) return nullptr;
    const Slab* s = after - 1;
    return at < s->begin + kSlabBytes ? s : nullptr;
}

bool addSlab(int sizeClass) {
    if (heap.slabCount == kMaxSlabs) return false;
    auto* memory = static_cast<char*>(std::malloc(kSlabBytes));
    if (!memory) return false;
    ++heap.fromSystem;
    Slab* last = heap.slabs + heap.slabCount;
    Slab* at =
        std::upper_bound(heap.slabs, last, memory, [](const char* a, const Slab& s) { return a < s.begin; });
    std::move_backward(at, last, last + 1);
    *at = Slab{memory, sizeClass};
    ++heap.slabCount;
    heap.cursor[sizeClass] = memory;
    heap.end[sizeClass] = memory + kSlabBytes;
    return true;
}

void* allocate(size_t size) {
    std::lock_guard<std::mutex> hold(heap.lock);
    ++heap.requests;
    if (size > kLargest) {
        ++heap.fromSystem;
        return std::malloc(size);
    }
    const int c = classOf(size);
    if (FreeBlock* b = heap.free[c]) {
        heap.free[c] = b->next;
        --heap.freeCount[c];
        return b;
    }
    const size_t bytes = kSmallest << c;
    if (heap.cursor[c] == heap.end[c] && !addSlab(c)) {
        ++heap.fromSystem;
        return std::malloc(bytes);
    }
    void* p = heap.cursor[c];
    heap.cursor[c] += bytes;
    return p;
}

void release(void* p) {
    if (!p) return;
    {
        std::lock_guard<std::mutex> hold(heap.lock);
        if (const Slab* s = slabOf(p)) {
            auto* b = static_cast<FreeBlock*>(p);
            b->next = heap.free[s->sizeClass];
            heap.free[s->sizeClass] = b;
            ++heap.freeCount[s->sizeClass];
            return;
        }
    }
    std::free(p);
}

}  // namespace

void reserve(size_t blockBytes, size_t blocks) {
    if (blockBytes == 0 || blockBytes > kLargest) return;
    std::lock_guard<std::mutex> hold(heap.lock);
    const int c = classOf(blockBytes);
    const size_t bytes = kSmallest << c;
    for (;;) {
        const size_t room = heap.freeCount[c] + static_cast<size_t>(heap.end[c] - heap.cursor[c]) / bytes;
        if (room >= blocks) return;
        // What is left of the current slab goes to the free list, so the new one wastes nothing.
        while (heap.cursor[c] != heap.end[c]) {
            auto* b = reinterpret_cast<FreeBlock*>(heap.cursor[c]);
            heap.cursor[c] += bytes;
            b->next = heap.free[c];
            heap.free[c] = b;
            ++heap.freeCount[c];
        }
        if (!addSlab(c)) return;
    }
}

void install() {
    std::lock_guard<std::mutex> hold(heap.lock);
    if (heap.installed) return;
    heap.installed = true;
    // Bullet's own wrapper still aligns and zeroes each block on top of these.
    btAlignedAllocSetCustom(allocate, release);
}

Stats stats() {
    std::lock_guard<std::mutex> hold(heap.lock);
    return {heap.requests, heap.fromSystem};
}

}  // namespace kv::bullet_heap
