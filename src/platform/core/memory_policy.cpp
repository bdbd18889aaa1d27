// Fixed glibc allocator limits (the dynamic ones only ever grow); other C libraries keep theirs.
#include "platform/core/memory_policy.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kv {

void returnFreedMemoryToTheSystem() {
#if defined(__GLIBC__)
    // glibc's starting values, held: blocks from 128 KB up (meshes, clips, a build's scratch) are
    // mapped on their own and unmapped when freed, and an arena's free top beyond 8 MB is returned.
    // A higher mapping limit leaves the scratch between the limits scattered through the arenas,
    // which then cannot shrink.
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
}

}  // namespace kv
