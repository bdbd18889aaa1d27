// GPU names that outlive their owner: queued on destruction, deleted by the renderer with its context.
#pragma once

#include <vector>

#include "platform/render/mesh.h"

namespace kv {

// Bumped by the window whenever a GL context is made or destroyed: names of another generation
// are dead and are neither used nor deleted.
uint32_t gpuContextGeneration();
void gpuContextChanged();

void gpuReleaseLater(const Mesh::Gpu& names);
// Takes the queued names (the renderer deletes them while its context is current).
void gpuTakeReleased(std::vector<Mesh::Gpu>& out);

}  // namespace kv
