// Heap allocations made by this thread, counted by replacement allocation functions that come with this call.
#pragma once

#include <cstdint>

namespace kv {
// Heap blocks the calling thread has taken so far: every operator new, and on glibc every malloc,
// calloc, realloc and aligned allocation too (not under a sanitizer, which owns the C heap then).
uint64_t heapAllocations();
}  // namespace kv
