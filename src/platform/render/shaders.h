// GLSL sources of the mesh and billboard programs, and their compilation.
#pragma once

#include <string>

#include "platform/render/material.h"

namespace kv::gl {

// Linked program for a mesh shader; 0 with the compiler's message in `error` on failure.
unsigned compileMeshProgram(Shader shader, std::string& error);
// Linked program for camera-facing particle quads.
unsigned compileBillboardProgram(std::string& error);

}  // namespace kv::gl
