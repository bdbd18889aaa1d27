// Which OpenGL a context speaks (desktop core or ES 3), its name on the command line, and the GLSL
// preamble the shaders take for it.
#pragma once

#include <optional>
#include <string_view>

namespace kv {

enum class GlApi {
    Desktop,  // OpenGL 3.3 core or later
    Es3,      // OpenGL ES 3.0 or later: what phones offer
};

// What the current context is; Desktop when none is current.
GlApi currentGlApi();
// "desktop" or "es3".
std::string_view glApiName(GlApi api);
std::optional<GlApi> glApiFromName(std::string_view name);
// The #version line (without its newline) of shaders for `api`.
const char* glslVersion(GlApi api);
// The first lines of every shader: the language version and, for ES, the default precisions.
std::string_view glslPreamble(GlApi api);

}  // namespace kv
