// The vertex as the GPU keeps it. The shaders read a position, a normal and a colour, never the
// texture coordinates, so those stay on the CPU side; the normal goes as signed 16-bit fractions
// (within 1/65534 of its float, far under what a lit colour of 256 levels shows), and a colour
// within 0..1 as unsigned 16-bit ones, which hold every 8-bit palette value exactly. A mesh with a
// colour outside 0..1 (an over-bright tint) keeps float colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/mesh_data.h"

namespace kv {

struct GpuVertex {
    glm::vec3 position;
    int16_t normal[4];
    uint16_t color[4];
};

struct GpuVertexWide {
    glm::vec3 position;
    int16_t normal[4];
    glm::vec4 color;
};

// Whether every colour fits the narrow form.
bool narrowColours(std::span<const Vertex> vertices);

void pack(const Vertex& v, GpuVertex& out);
void pack(const Vertex& v, GpuVertexWide& out);

}  // namespace kv
