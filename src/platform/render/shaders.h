// GLSL sources of the mesh and billboard programs, and their compilation.
#pragma once

#include <string>

#include "platform/render/gl_api.h"
#include "platform/render/material.h"

namespace kv::gl {

// What a mesh program leaves in or out beside its shader.
struct MeshVariant {
    bool fog = true;       // fades to the fog colour with distance
    bool twoSided = true;  // back faces lit as back faces (double-sided materials)
    bool alpha = true;     // writes the colour's alpha (blended materials); otherwise 1
    bool flat = false;     // each face takes the colour of its last vertex (Mesh::faceShaded)
};

// Linked program for a mesh shader in the dialect of `api` (the current context's); 0 with the
// compiler's message in `error` on failure.
unsigned compileMeshProgram(Shader shader, const MeshVariant& variant, GlApi api, std::string& error);
// Linked program for camera-facing particle quads.
unsigned compileBillboardProgram(GlApi api, std::string& error);
// A program of two stages, each `header` followed by its source; 0 with the compiler's or linker's
// message in `error` on failure. Needs a current context.
unsigned linkProgram(const std::string& header, const char* vertex, const char* fragment, std::string& error);

}  // namespace kv::gl
