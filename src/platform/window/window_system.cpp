// Event pump, buffer swap and the end-of-run screenshot.
#include "platform/window/window_system.h"

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/window/app_visibility.h"
#include "platform/window/page_visibility.h"

namespace kv {

// Reports a change, not a state: nullopt means the event says nothing of visibility, so the caller
// leaves things as they were. The will and did events of one move give the same answer, so a
// single move can report twice.
std::optional<bool> backgroundChange(const SDL_Event& event) {
    switch (event.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            return true;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            return false;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    return false;
                // A window that only lost the focus may still be in view, the player watching it.
                default:
                    return std::nullopt;
            }
        default:
            return std::nullopt;
    }
}

WindowSystem::WindowSystem(std::unique_ptr<Window> window) : window_(std::move(window)) {}

WindowSystem::~WindowSystem() {
    // install() handed over the engine's address; null replaces it before this system goes.
    if (pageTellsVisibility_) followPageVisibility(nullptr);
}

WindowSystem& WindowSystem::install(Engine& engine, std::unique_ptr<Window> window) {
    // Read before the move below, which leaves `window` null.
    const int width = window->width(), height = window->height();
    auto& system = engine.addSystem(std::make_unique<WindowSystem>(std::move(window)));
    engine.services().provideBorrowed<WindowSystem>(&system);
    system.pageTellsVisibility_ = followPageVisibility(&engine);
    auto& renderer = engine.addSystem(std::make_unique<RenderSystem>());
    engine.services().provideBorrowed<RenderSystem>(&renderer);
    // Reaches only an input service registered before install(); one added later first hears a
    // size on a resize or F11.
    if (auto* input = engine.services().get<InputSystem>()) input->setScreenSize(width, height);
    return system;
}

void WindowSystem::addEventListener(EventListener listener) {
    listeners_.push_back(std::move(listener));
}

// Holds one request at a time: a new one replaces the last and arms the write again. An empty path
// asks for nothing.
void WindowSystem::requestScreenshot(std::string path, uint64_t frame) {
    screenshotPath_ = std::move(path);
    screenshotFrame_ = frame;
    screenshotWritten_ = false;
    screenshotError_.clear();
}

// Drains the whole queue. The window's own handling comes first, so input and listeners already
// find the new size when the same event reaches them.
void WindowSystem::beginFrame(Engine& engine) {
    InputSystem* input = engine.services().get<InputSystem>();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                engine.quit();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_RESIZED) {
                    window_->refreshSize();
                    if (input) input->setScreenSize(window_->width(), window_->height());
                }
                break;
            case SDL_KEYDOWN:
                // Key repeats are skipped, or holding F11 would flip the mode over and over.
                if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                    window_->toggleFullscreen();
                    if (input) input->setScreenSize(window_->width(), window_->height());
                }
                break;
            default:
                break;
        }
        // `away` alone tests that there is an answer, not that it is true; a return to the
        // foreground (false) is passed on too.
        if (const std::optional<bool> away = backgroundChange(event); away && !pageTellsVisibility_)
            AppVisibility::of(engine).setInBackground(*away);
        if (input) input->handleSdlEvent(event);
        // A listener must not add another from inside its call: push_back may move the vector this
        // loop walks.
        for (auto& listener : listeners_) listener(event);
    }
}

void WindowSystem::endFrame(Engine& engine) {
    // Quitting brings the picture forward: asked for frame 300 but quit in frame 120, it shows
    // frame 120.
    const bool lastFrame = engine.time().frameCount() == screenshotFrame_ || engine.quitRequested();
    if (!screenshotPath_.empty() && !screenshotWritten_ && lastFrame) {
        // Set before the attempt, so a failed write is not retried each frame; screenshotError_
        // tells the outcomes apart.
        screenshotWritten_ = true;
        // Read before the swap, after which the back buffer's contents are undefined.
        const Pixels image = readFramebuffer(window_->width(), window_->height());
        if (writePng(image, screenshotPath_, screenshotError_))
            log::infof("screenshot written to {}", screenshotPath_);
        else
            log::errorf("{}", screenshotError_);
    }
    window_->swap();
}

// The window is released with window_ on destruction, not here.
void WindowSystem::shutdown(Engine&) {}

}  // namespace kv
