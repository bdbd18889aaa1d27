/*
 * Converts CPU vertices to the two GPU layouts: narrowColours tells whether a set of vertices fits
 * 16-bit colours, and the output's type picks the pack overload.
 */
#include "platform/render/gpu_vertex.h"

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

// Scaling by 32767 keeps zero exact and both signs symmetric: -1 gives -32767, not -32768.
int16_t snorm16(float f) {
    return static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
}

// An 8-bit level n/255 lands on n * 257, so 128/255 becomes 32896.
uint16_t unorm16(float f) {
    return static_cast<uint16_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 65535.0f));
}

void packNormal(const glm::vec3& n, int16_t (&out)[4]) {
    out[0] = snorm16(n.x), out[1] = snorm16(n.y), out[2] = snorm16(n.z), out[3] = 0;
}

}  // namespace

// True for an empty span.
bool narrowColours(std::span<const Vertex> vertices) {
    return std::all_of(vertices.begin(), vertices.end(), [](const Vertex& v) {
        // NaN fails both tests, so it keeps the float form too.
        return v.color.r >= 0.0f && v.color.r <= 1.0f && v.color.g >= 0.0f && v.color.g <= 1.0f &&
               v.color.b >= 0.0f && v.color.b <= 1.0f && v.color.a >= 0.0f && v.color.a <= 1.0f;
    });
}

void pack(const Vertex& v, GpuVertex& out) {
    out.position = v.position;
    packNormal(v.normal, out.normal);
    // Clamps, so 1.5 would become 65535 like 1.0: only vertices that pass narrowColours keep their
    // colours here.
    for (int c = 0; c < 4; ++c) out.color[c] = unorm16(v.color[c]);
}

void pack(const Vertex& v, GpuVertexWide& out) {
    out.position = v.position;
    packNormal(v.normal, out.normal);
    out.color = v.color;
}

}  // namespace kv
