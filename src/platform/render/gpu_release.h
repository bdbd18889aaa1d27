// GPU names that outlive their owner: queued on destruction, deleted by the renderer with its context.
#pragma once

#include <vector>

#include "platform/render/mesh.h"

namespace kv {

// Identity of the GL context that is current (0: none). Each window's context gets its own id;
// GPU names made under another id are neither used nor deleted under this one.
uint32_t gpuContextGeneration();
// A fresh id for a new context.
uint32_t gpuNewContextId();
// Called by whoever makes a context current (or 0 when none is).
void gpuSetCurrentContext(uint32_t id);

void gpuReleaseLater(const Mesh::Gpu& names);
// Takes the queued names (the renderer deletes them while its context is current).
void gpuTakeReleased(std::vector<Mesh::Gpu>& out);

}  // namespace kv
