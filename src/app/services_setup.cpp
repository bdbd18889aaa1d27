// Which systems run, in which order: the order of addSystem is the order of their frame hooks.
#include "app/services_setup.h"

#include "platform/core/engine.h"
#include "platform/window/window_system.h"

namespace kv::app {

bool installServices(Engine& engine, const Options& options, std::string& error) {
    if (!options.headless) {
        // First of all: its event pump must feed input before the input system's beginFrame.
        std::unique_ptr<Window> window = Window::open(WindowConfig{}, error);
        if (!window) {
            error = "no display: " + error + "; run with --headless";
            return false;
        }
        WindowSystem::install(engine, std::move(window));
    } else if (!options.screenshot.empty()) {
        error = "--screenshot needs a window and cannot be used with --headless";
        return false;
    }
    return true;
}

}  // namespace kv::app
