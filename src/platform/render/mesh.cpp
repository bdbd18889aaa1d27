// Shared meshes; GPU names of destroyed meshes wait in a queue for the renderer to delete.
#include "platform/render/mesh.h"

#include "platform/render/gpu_release.h"

namespace kv {

Mesh::Mesh(MeshData data, std::string name) : name_(std::move(name)), data_(std::move(data)) {
    bounds_ = data_.computeBounds();
}

Mesh::~Mesh() {
    if (gpu_.context) gpuReleaseLater(gpu_);
}

void Mesh::setData(MeshData data) {
    data_ = std::move(data);
    markModified();
}

void Mesh::markModified() {
    bounds_ = data_.computeBounds();
    ++version_;
}

std::shared_ptr<Mesh> Mesh::clone() const { return std::make_shared<Mesh>(data_, name_); }

MeshPtr makeMesh(MeshData data, std::string name) { return std::make_shared<Mesh>(std::move(data), std::move(name)); }

}  // namespace kv
