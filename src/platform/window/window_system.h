// The window's engine system: pumps SDL events each frame (to input, to listeners such as the UI,
// quit on close, F11 fullscreen), swaps buffers at the end of the frame and writes the screenshot.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/window/window.h"

union SDL_Event;

namespace kv {

// What an SDL event says of the app's place: true when it went to the background (the window
// minimised or hidden, a phone's app sent away), false when it came back, nothing for any other event.
std::optional<bool> backgroundChange(const SDL_Event& event);

// The pump also tells AppVisibility when the window is minimised, hidden or back.
class WindowSystem : public EngineSystem {
  public:
    using EventListener = std::function<void(const SDL_Event&)>;

    explicit WindowSystem(std::unique_ptr<Window> window);
    // Adds the window's system (before any other system added after it, so its event pump feeds
    // input before input's beginFrame) and a RenderSystem to the engine, registers both as services,
    // and tells the input service, if any, the screen size. Returns the window's system.
    static WindowSystem& install(Engine& engine, std::unique_ptr<Window> window);
    ~WindowSystem() override;

    Window& window() { return *window_; }
    // Every SDL event is handed to each listener, in the order added, before the game sees the frame.
    void addEventListener(EventListener listener);
    // Writes the picture of the frame that ends when `frame` (the engine's frame count) ends.
    void requestScreenshot(std::string path, uint64_t frame);
    // Empty after success; otherwise why the screenshot could not be written.
    const std::string& screenshotError() const { return screenshotError_; }
    bool screenshotWritten() const { return screenshotWritten_; }

    void beginFrame(Engine& engine) override;
    void endFrame(Engine& engine) override;
    void shutdown(Engine& engine) override;

  private:
    std::unique_ptr<Window> window_;
    std::vector<EventListener> listeners_;
    // The page tells AppVisibility itself (page_visibility.h): the window's own hidden and shown
    // events, which come only with the next drawn frame, are then not passed on a second time.
    bool pageTellsVisibility_ = false;
    std::string screenshotPath_;
    uint64_t screenshotFrame_ = 0;
    std::string screenshotError_;
    bool screenshotWritten_ = false;
};

}  // namespace kv
