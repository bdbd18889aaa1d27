// The GL the engine calls: through libepoxy on the desktop, WebGL 2 (which is GLES 3.0) in the
// browser build, where Emscripten provides the functions directly.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace kv {

// Whether the current context is desktop OpenGL (else OpenGL ES), and its version times ten.
inline bool glContextIsDesktop() {
#if defined(__EMSCRIPTEN__)
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

inline int glContextVersion() {
#if defined(__EMSCRIPTEN__)
    return 30;
#else
    return epoxy_gl_version();
#endif
}

}  // namespace kv
