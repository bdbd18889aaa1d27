// The queue of GPU names whose meshes are gone, and the generation of the GL context.
#include "platform/render/gpu_release.h"

namespace kv {
namespace {
std::vector<Mesh::Gpu>& queue() {
    static std::vector<Mesh::Gpu> q;
    return q;
}
uint32_t current = 0;
uint32_t lastId = 0;
}  // namespace

uint32_t gpuContextGeneration() {
    return current;
}
uint32_t gpuNewContextId() {
    return ++lastId;
}
void gpuSetCurrentContext(uint32_t id) {
    current = id;
}

void gpuReleaseLater(const Mesh::Gpu& names) {
    if (names.context != 0 && names.context == current) queue().push_back(names);
}

void gpuTakeReleased(std::vector<Mesh::Gpu>& out) {
    out.insert(out.end(), queue().begin(), queue().end());
    queue().clear();
}

}  // namespace kv
