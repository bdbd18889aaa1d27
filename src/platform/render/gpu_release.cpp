// The queue of GPU names whose meshes are gone, and the generation of the GL context.
#include "platform/render/gpu_release.h"

namespace kv {
namespace {
std::vector<Mesh::Gpu>& queue() {
    static std::vector<Mesh::Gpu> q;
    return q;
}
uint32_t generation = 1;
}  // namespace

uint32_t gpuContextGeneration() { return generation; }
void gpuContextChanged() { ++generation; }

void gpuReleaseLater(const Mesh::Gpu& names) {
    if (names.context == generation) queue().push_back(names);
}

void gpuTakeReleased(std::vector<Mesh::Gpu>& out) {
    out.insert(out.end(), queue().begin(), queue().end());
    queue().clear();
}

}  // namespace kv
