// The recycling heap under Bullet: reuse by size, large blocks, and blocks Bullet took before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/physics/bullet_heap.h"

namespace kv::test {
namespace {

// One test, so nothing in this program installs the heap before it does.
TEST(BulletHeap, ReusesFreedBlocksAndFreesOthersToTheCHeap) {
    void* before = btAlignedAlloc(100, 16);  // from the C heap: the heap is not installed yet
    EXPECT_EQ(bullet_heap::stats().requests, 0u);

    bullet_heap::install();
    bullet_heap::install();  // a second world installs it again: no effect
    void* a = btAlignedAlloc(100, 16);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    btAlignedFree(a);
    void* b = btAlignedAlloc(90, 16);  // same size class: the freed block again
    EXPECT_EQ(b, a);
    const bullet_heap::Stats warm = bullet_heap::stats();

    // A block from before install goes back to the C heap, never into a free list.
    btAlignedFree(before);
    std::vector<void*> taken;
    for (int i = 0; i < 64; ++i) {
        taken.push_back(btAlignedAlloc(100, 16));
        EXPECT_NE(taken.back(), before);
    }
    for (void* p : taken) btAlignedFree(p);

    // Larger than any size class: straight to the C heap and back, still aligned and zeroed.
    auto* big = static_cast<unsigned char*>(btAlignedAlloc(1 << 20, 16));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 16, 0u);
    EXPECT_EQ(big[12345], 0);
    btAlignedFree(big);

    // Once warm, a burst of the same blocks again needs nothing new.
    const bullet_heap::Stats mid = bullet_heap::stats();
    for (int i = 0; i < 64; ++i) taken[static_cast<size_t>(i)] = btAlignedAlloc(100, 16);
    for (void* p : taken) btAlignedFree(p);
    const bullet_heap::Stats end = bullet_heap::stats();
    EXPECT_EQ(end.requests - mid.requests, 64u);
    EXPECT_EQ(end.fromSystem, mid.fromSystem);
    EXPECT_GE(warm.requests, 2u);
    btAlignedFree(b);
}

}  // namespace
}  // namespace kv::test
