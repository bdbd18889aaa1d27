// Heap allocations made by this process, counted by a replacement operator new that comes with this call.
#pragma once

#include <cstdint>

namespace kv {
uint64_t heapAllocations();
}
