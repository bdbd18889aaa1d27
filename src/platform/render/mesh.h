// A shared mesh: its geometry, bounds and a version that tells the renderer to upload it again.
// The GPU copy is made lazily by the renderer on first draw; headless it never exists. A mesh that
// nothing reads or edits after upload can let its CPU copy go once the GPU holds it.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/mesh_data.h"

namespace kv {

// A run of a mesh's triangles that the renderer culls on its own and draws only while the camera
// is within [minDistance, maxDistance) of its box, so one big mesh (a street tile) can hold chunks
// that drop out of view separately, each in more than one level of detail.
struct MeshSection {
    uint32_t firstIndex = 0;  // into MeshData::indices; a multiple of 3
    uint32_t indexCount = 0;  // a multiple of 3
    Bounds bounds;            // around the section's triangles, in the mesh's space
    float minDistance = 0.0f;
    float maxDistance = std::numeric_limits<float>::infinity();
};

class Mesh {
  public:
    Mesh() = default;
    explicit Mesh(MeshData data, std::string name = {});
    // A mesh without geometry that stands for a box: what a headless run gives renderers nobody
    // will see drawn, so that their bounds and visibility still answer as the drawn mesh's would.
    // The box is worked out by `boxOf` on the first ask, so a box nobody asks for costs nothing.
    Mesh(std::function<Bounds()> boxOf, std::string name);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The geometry; empty once let go after upload (see setReleaseDataAfterUpload).
    const MeshData& data() const { return data_; }
    // Indices to draw: those of the geometry, also after the CPU copy has been let go.
    size_t indexCount() const { return released_ ? releasedIndexCount_ : data_.indices.size(); }
    // Whether the CPU copy goes once the renderer has uploaded the geometry (off by default). For
    // meshes that nothing reads, edits or copies afterwards: the bounds, sections and face shading
    // stay, so visibility and drawing are unchanged, but a copy made later (clone) has no geometry
    // and a new GL context cannot upload it again.
    void setReleaseDataAfterUpload(bool on) { releaseAfterUpload_ = on; }
    bool releasesDataAfterUpload() const { return releaseAfterUpload_; }
    // Called by the renderer once the GPU holds the current geometry: lets the CPU copy go if asked to.
    void uploaded();
    // Whether the CPU copy has been let go.
    bool dataReleased() const { return released_; }
    // Replaces the geometry and recomputes the bounds; the sections and face shading go with the
    // old geometry.
    void setData(MeshData data);
    // Vertex access for code that deforms a mesh: edit, then call markModified().
    MeshData& editData() { return data_; }
    // Recomputes the bounds and makes the renderer upload the geometry again. Sections are kept:
    // after moving vertices far, give them new bounds with setSections.
    void markModified();
    // Splits the drawing into sections (empty: the whole mesh draws as one). False, with the
    // sections left as they were, when a range is not whole triangles within the index list.
    bool setSections(std::vector<MeshSection> sections);
    const std::vector<MeshSection>& sections() const { return sections_; }
    // Each face takes its colour and normal from its last vertex, so faces can share their other
    // corners with neighbours that differ (fewer vertices to transform). Only for meshes built so.
    void setFaceShaded(bool on) { faceShaded_ = on; }
    bool faceShaded() const { return faceShaded_; }
    const Bounds& bounds() const {
        if (boxOf_) workOutBox();
        return bounds_;
    }
    uint64_t version() const { return version_; }
    // A separate mesh with the same geometry (an object's own copy of a shared mesh).
    std::shared_ptr<Mesh> clone() const;

    // Renderer-owned GPU names; the destructor hands them back for deletion on the GL thread.
    struct Gpu {
        uint32_t vao = 0, vbo = 0, ibo = 0, instanceVbo = 0;
        uint64_t uploadedVersion = 0;
        int32_t indexCount = 0;
        uint32_t context = 0;  // generation of the GL context the names belong to (0: none)
    };
    Gpu& gpu() const { return gpu_; }

  private:
    void workOutBox() const;

    std::string name_;
    MeshData data_;
    mutable Bounds bounds_;
    mutable std::function<Bounds()> boxOf_;  // until the box of a geometry-less mesh is first asked for
    std::vector<MeshSection> sections_;
    bool faceShaded_ = false;
    bool releaseAfterUpload_ = false;
    bool released_ = false;
    size_t releasedIndexCount_ = 0;
    uint64_t version_ = 1;
    mutable Gpu gpu_;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Shorthand for std::make_shared<Mesh>(data, name).
MeshPtr makeMesh(MeshData data, std::string name = {});
// Shorthand for std::make_shared<Mesh>(boxOf, name): a box, worked out when first asked for, and no
// geometry.
MeshPtr makeBoundsMesh(std::function<Bounds()> boxOf, std::string name = {});

}  // namespace kv
