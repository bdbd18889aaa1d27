// The two GL dialects the renderer speaks, told apart by the context the window got.
#include "platform/render/gl_api.h"

#include <SDL.h>

#include "platform/render/gl.h"

namespace kv {

GlApi currentGlApi() {
    // Asking epoxy without a current context would read GL strings from nothing.
    if (!SDL_GL_GetCurrentContext()) return GlApi::Desktop;
    return glContextIsDesktop() ? GlApi::Desktop : GlApi::Es3;
}

std::string_view glApiName(GlApi api) {
    return api == GlApi::Es3 ? "es3" : "desktop";
}

std::optional<GlApi> glApiFromName(std::string_view name) {
    if (name == "desktop") return GlApi::Desktop;
    if (name == "es3") return GlApi::Es3;
    return std::nullopt;
}

const char* glslVersion(GlApi api) {
    return api == GlApi::Es3 ? "#version 300 es" : "#version 330 core";
}

std::string_view glslPreamble(GlApi api) {
    // highp in the fragment stage too: ES 3.0 guarantees it there, and fog and lighting computed at
    // mediump would band where the desktop picture does not.
    if (api == GlApi::Es3) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

}  // namespace kv
