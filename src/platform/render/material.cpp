// Material parameters by name.
#include "platform/render/material.h"

namespace kv {

void Material::setVector(std::string_view name, const glm::vec4& value) {
    // A linear search keeps each name unique, so the getters can stop at the first match.
    for (auto& [key, v] : vectors_)
        if (key == name) {
            v = value;
            return;
        }
    // Appending may reallocate, which invalidates references into vectors().
    vectors_.emplace_back(std::string(name), value);
}

glm::vec4 Material::getVector(std::string_view name) const {
    for (const auto& [key, v] : vectors_)
        if (key == name) return v;
    // A stored zero vector looks the same; hasVector tells them apart.
    return glm::vec4(0.0f);
}

bool Material::hasVector(std::string_view name) const {
    for (const auto& [key, v] : vectors_)
        if (key == name) return true;
    return false;
}

MaterialPtr makeMaterial(glm::vec4 color, Shader shader, std::string name) {
    return std::make_shared<Material>(color, shader, std::move(name));
}

}  // namespace kv
