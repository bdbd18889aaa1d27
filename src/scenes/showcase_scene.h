// "Showcase": every procedural mesh of the game laid out in a grid under a camera and a light,
// to look at and to test the renderer against. Entries come from one table (showcase_scene.cpp).
#pragma once

#include <functional>
#include <span>

#include <glm/glm.hpp>

#include "platform/render/material.h"
#include "platform/render/mesh_data.h"

namespace kv {
class Scene;
}

namespace scenes {

struct ShowcaseEntry {
    const char* name;
    std::function<kv::MeshData()> build;
    kv::Shader shader = kv::Shader::Lit;
    int copies = 1;  // more than one: a row of the same mesh and material (drawn instanced)
};

// The grid's cell: an entry larger than this is scaled down to fit.
inline constexpr float kShowcaseCell = 3.0f;

std::span<const ShowcaseEntry> showcaseEntries();
void buildShowcase(kv::Scene& scene);

}  // namespace scenes
