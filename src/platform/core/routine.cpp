// Recycling of routine frames by size class; only the main thread starts and ends routines.
#include "platform/core/routine.h"

#include <array>
#include <cstdlib>
#include <new>

namespace kv {
namespace {

// Hands coroutine frames out of one free list per size class and takes them back when a frame is
// destroyed. Blocks of these sizes never return to the heap, while larger frames bypass the lists
// in both directions. Nothing here locks the shared lists and counters.
constexpr std::array<std::size_t, 6> kClassSizes = {128, 256, 512, 1024, 2048, 4096};

struct FreeBlock {
    FreeBlock* next;
};

std::array<FreeBlock*, kClassSizes.size()> freeLists{};
std::array<int, kClassSizes.size()> spare{};

int classOf(std::size_t size) {
    for (std::size_t i = 0; i < kClassSizes.size(); ++i)
        if (size <= kClassSizes[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const int c = classOf(size);
    if (c < 0) return ::operator new(size);
    if (FreeBlock* block = freeLists[c]) {
        freeLists[c] = block->next;
        --spare[c];
        return block;
    }
    // A new block gets the full class size, because it may later serve any frame of that class: a
    // 300-byte frame takes 512 bytes.
    return ::operator new(kClassSizes[c]);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const int c = classOf(size);
    if (c < 0) {
        ::operator delete(frame);
        return;
    }
    // The frame's contents are finished with, so its first bytes can hold the list link.
    auto* block = static_cast<FreeBlock*>(frame);
    block->next = freeLists[c];
    freeLists[c] = block;
    ++spare[c];
}

void Routine::reserveFrames(std::size_t frameBytes, int count) {
    const int c = classOf(frameBytes);
    if (c < 0) return;
    while (spare[c] < count) {
        auto* block = static_cast<FreeBlock*>(::operator new(kClassSizes[c]));
        block->next = freeLists[c];
        freeLists[c] = block;
        ++spare[c];
    }
}

int Routine::spareFrames(std::size_t frameBytes) {
    const int c = classOf(frameBytes);
    return c < 0 ? 0 : spare[c];
}

}  // namespace kv
