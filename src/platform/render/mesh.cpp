// Shared meshes; GPU names of destroyed meshes wait in a queue for the renderer to delete.
#include "platform/render/mesh.h"

#include "platform/log/log.h"
#include "platform/render/gpu_release.h"

namespace kv {

Mesh::Mesh(MeshData data, std::string name) : name_(std::move(name)), data_(std::move(data)) {
    bounds_ = data_.computeBounds();
}

Mesh::Mesh(std::function<Bounds()> boxOf, std::string name)
    : name_(std::move(name)), boxOf_(std::move(boxOf)) {}

void Mesh::workOutBox() const {
    bounds_ = boxOf_();
    boxOf_ = nullptr;
}

Mesh::~Mesh() {
    if (gpu_.context) gpuReleaseLater(gpu_);
}

void Mesh::uploaded() {
    if (!releaseAfterUpload_ || released_) return;
    releasedIndexCount_ = data_.indices.size();
    released_ = true;
    data_ = MeshData{};  // moved over, so the storage goes too
}

void Mesh::setData(MeshData data) {
    released_ = false;
    data_ = std::move(data);
    sections_.clear();
    faceShaded_ = false;
    markModified();
}

bool Mesh::setSections(std::vector<MeshSection> sections) {
    const uint64_t total = indexCount();
    for (size_t i = 0; i < sections.size(); ++i) {
        const MeshSection& s = sections[i];
        if (s.firstIndex % 3 || s.indexCount % 3 || uint64_t{s.firstIndex} + s.indexCount > total ||
            !(s.minDistance <= s.maxDistance)) {
            log::errorf(
                "mesh '{}': section {} (indices {} + {} of {}, distances {} to {}) is not whole triangles "
                "within "
                "the indices, or its distances run backwards",
                name_, i, s.firstIndex, s.indexCount, total, s.minDistance, s.maxDistance);
            return false;
        }
    }
    sections_ = std::move(sections);
    return true;
}

void Mesh::markModified() {
    if (released_) {
        // The edits were made to nothing: the geometry lives only on the GPU now.
        log::errorf("mesh '{}': edited after its geometry was let go; the change is ignored", name_);
        return;
    }
    bounds_ = data_.computeBounds();
    ++version_;
}

std::shared_ptr<Mesh> Mesh::clone() const {
    auto copy = std::make_shared<Mesh>(data_, name_);
    copy->bounds_ = bounds();  // the same box, also for a mesh that is only a box
    copy->sections_ = sections_;
    copy->faceShaded_ = faceShaded_;
    return copy;
}

MeshPtr makeBoundsMesh(std::function<Bounds()> boxOf, std::string name) {
    return std::make_shared<Mesh>(std::move(boxOf), std::move(name));
}

MeshPtr makeMesh(MeshData data, std::string name) {
    return std::make_shared<Mesh>(std::move(data), std::move(name));
}

}  // namespace kv
