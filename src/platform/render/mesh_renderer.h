// The mesh renderer component: draws a mesh with a material at its object's transform.
// Renderers that share mesh and material are drawn together in one instanced call.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_data.h"

namespace kv {

class Engine;
struct RenderRegistry;

class MeshRenderer : public Component {
  public:
    // Configuration: shared by every renderer that names them.
    MeshPtr sharedMesh;
    MaterialPtr sharedMaterial;
    bool enabledForDraw = true;  // false hides it without disabling the component

    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material)
        : sharedMesh(std::move(mesh)), sharedMaterial(std::move(material)) {}

    ~MeshRenderer() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // This renderer's own mesh: on first use the shared mesh is copied and the copy kept, so edits
    // touch this object only. nullptr when there is no mesh.
    Mesh* mesh();
    // This renderer's own material, copied from the shared one on first use (nullptr when none).
    Material* material();

    // World-space box around the mesh at the object's transform (empty at the object without a mesh).
    Bounds bounds() const;
    // Whether any enabled camera's frustum holds part of the bounds. Computed on demand, so it is
    // the same headless and windowed; false while disabled, inactive or without a mesh.
    bool isVisible() const;

    // The engine's enabled renderers on active objects, for the renderer to draw.
    static const std::vector<MeshRenderer*>& allRenderers(Engine& engine);

  private:
    void leaveList();
    RenderRegistry* registry_ = nullptr;  // the engine's, while listed there
    const Mesh* ownMesh_ = nullptr;       // the copy made by mesh(), while sharedMesh still names it
    const Material* ownMaterial_ = nullptr;
    int slot_ = -1;  // place in the list of enabled renderers
};

}  // namespace kv
