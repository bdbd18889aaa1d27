// The SDL2 window with its OpenGL context (3.3 core, or ES 3.0 as phones have; through libepoxy),
// vsync and fullscreen toggle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/gl_api.h"

struct SDL_Window;

namespace kv {

struct WindowConfig {
    std::string title = "Kestrova";
    int width = 1280;  // landscape, like the phone it stands for
    int height = 720;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;  // tests draw into a window nobody sees
    GlApi gl = GlApi::Desktop;
};

class Window {
  public:
    // Opens the window and its GL context and makes the context current. nullptr with a one-line
    // reason when there is no display or no usable GL (the caller reports it).
    static std::unique_ptr<Window> open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }
    // What the context turned out to be (the renderer reads the same from the current context).
    GlApi glApi() const { return api_; }
    // Drawable size in pixels (also kept in Screen).
    int width() const { return width_; }
    int height() const { return height_; }
    // Re-reads the drawable size after a resize and updates Screen.
    void refreshSize();
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    void swap();
    // Makes this window's GL context the current one (after another window's was).
    void makeCurrent();

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool fullscreen_ = false;
    uint32_t contextId_ = 0;
    GlApi api_ = GlApi::Desktop;
};

}  // namespace kv
