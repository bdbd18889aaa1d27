// SDL2 window and its GL context: 3.3 core, or ES 3.0.
#include "platform/window/window.h"

#include <cstdlib>

#include <SDL.h>

#include "platform/core/loaded_libraries.h"
#include "platform/log/log.h"
#include "platform/render/gl.h"
#include "platform/render/gpu_release.h"
#include "platform/render/screen.h"

namespace kv {

namespace {
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
}  // namespace

std::unique_ptr<Window> Window::open(const WindowConfig& config, std::string& error) {
    // Left to itself SDL falls back to an invisible off-screen driver, which would run the game
    // where nobody can see it; only a driver asked for by name may do without a display.
    if (!envSet("SDL_VIDEODRIVER") && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        error = "DISPLAY and WAYLAND_DISPLAY are not set";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display available (") + SDL_GetError() + ")";
        return nullptr;
    }
    const bool es = config.gl == GlApi::Es3;
    // Under X11 SDL asks GLX for an ES context (GLX_EXT_create_context_es2_profile) and goes
    // through EGL where GLX lacks it; Mesa's software rasteriser offers both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  config.width, config.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The window has loaded the GL driver: keep it for the leak checker, even if no context comes.
    pinLoadedLibrariesForLeakReports();
    const char* wanted = es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("cannot create an ") + wanted + " context (" + SDL_GetError() + ")";
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    w->api_ = currentGlApi();
    const int version = glContextVersion();
    if (w->api_ != config.gl || version < (es ? 30 : 33)) {
        const char* got = w->api_ == GlApi::Es3 ? "OpenGL ES " : "OpenGL ";
        error = std::string(wanted) + " is needed, the driver offers " + got + std::to_string(version / 10) +
                "." + std::to_string(version % 10);
        return nullptr;
    }
    // Which GL a player's machine gave is the first thing a report of a drawing fault needs.
    log::infof("OpenGL: {} ({})", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    w->contextId_ = gpuNewContextId();
    gpuSetCurrentContext(w->contextId_);
    // A driver that cannot sync is not an error: the loop's frame limit still holds the pace.
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    w->refreshSize();
    return w;
}

Window::~Window() {
    if (context_) {
        SDL_GL_DeleteContext(context_);
        if (gpuContextGeneration() == contextId_) gpuSetCurrentContext(0);
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::refreshSize() {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    Screen::setSize(width_, height_);
}

void Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    refreshSize();
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

void Window::makeCurrent() {
    if (SDL_GL_MakeCurrent(window_, context_) == 0) gpuSetCurrentContext(contextId_);
}

}  // namespace kv
