// A shared mesh: its geometry, bounds and a version that tells the renderer to upload it again.
// The GPU copy is made lazily by the renderer on first draw; headless it never exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/mesh_data.h"

namespace kv {

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(MeshData data, std::string name = {});
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const MeshData& data() const { return data_; }
    // Replaces the geometry and recomputes the bounds.
    void setData(MeshData data);
    // Vertex access for code that deforms a mesh: edit, then call markModified().
    MeshData& editData() { return data_; }
    // Recomputes the bounds and makes the renderer upload the geometry again.
    void markModified();
    const Bounds& bounds() const { return bounds_; }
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
    std::string name_;
    MeshData data_;
    Bounds bounds_;
    uint64_t version_ = 1;
    mutable Gpu gpu_;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Shorthand for std::make_shared<Mesh>(data, name).
MeshPtr makeMesh(MeshData data, std::string name = {});

}  // namespace kv
