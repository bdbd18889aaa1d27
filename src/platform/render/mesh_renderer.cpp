// Mesh renderers: own copies on demand, world bounds and the headless-safe visibility test.
#include "platform/render/mesh_renderer.h"

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_registry.h"

namespace kv {

// Lists a renderer in its engine's registry while it is enabled, gives it private copies of shared
// assets on request, and works out its world box and visibility without GL. OnEnable stores the
// registry and slot that leaveList later needs; disabling, destroying and the destructor all end
// there.
MeshRenderer::~MeshRenderer() {
    leaveList();
}
void MeshRenderer::OnEnable() {
    registry_ = &RenderRegistry::of(engine());
    registry_->renderers.add(this, slot_);
}
void MeshRenderer::OnDisable() {
    leaveList();
}
void MeshRenderer::OnDestroy() {
    leaveList();
}

void MeshRenderer::leaveList() {
    // A null registry_ means not listed, so the later calls in a teardown do nothing.
    if (registry_) registry_->renderers.remove(slot_);
    registry_ = nullptr;
}

const std::vector<MeshRenderer*>& MeshRenderer::allRenderers(Engine& engine) {
    return RenderRegistry::of(engine).renderers.items();
}

Mesh* MeshRenderer::mesh() {
    if (!sharedMesh) return nullptr;
    // Compares with the last copy made here, so assigning another mesh to sharedMesh leads to a
    // fresh clone on the next call.
    if (sharedMesh.get() != ownMesh_) {
        sharedMesh = sharedMesh->clone();
        ownMesh_ = sharedMesh.get();
    }
    return sharedMesh.get();
}

Material* MeshRenderer::material() {
    if (!sharedMaterial) return nullptr;
    if (sharedMaterial.get() != ownMaterial_) {
        sharedMaterial = sharedMaterial->clone();
        ownMaterial_ = sharedMaterial.get();
    }
    return sharedMaterial.get();
}

Bounds MeshRenderer::bounds() const {
    const glm::mat4& m = transform().localToWorldMatrix();
    // Column 3 of the matrix is the object's world position.
    if (!sharedMesh) return {glm::vec3(m[3]), glm::vec3(0.0f)};
    return sharedMesh->bounds().transformed(m);
}

bool MeshRenderer::isVisible() const {
    if (!isActiveAndEnabled() || !enabledForDraw || !sharedMesh) return false;
    const Bounds box = bounds();
    for (const Camera* camera : Camera::allCameras(engine()))
        if (camera->frustum().intersects(box)) return true;
    return false;
}

}  // namespace kv
