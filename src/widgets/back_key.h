// The Back key's one rule for a screen: it closes the top-most panel that is up and nothing
// beneath it, does nothing while the screen waits behind a loading panel, and only on the bare
// screen does what that screen's Back means (the quit dialog, the way back, the pause panel).
#pragma once

#include <functional>
#include <vector>

#include "platform/core/engine.h"

namespace kv {
class Button;
}

namespace widgets {

class BackKeyRule : public kv::Component {
  public:
    struct Panel {
        std::function<bool()> isUp;
        std::function<void()> close;
    };
    enum class Outcome { Nothing, Waited, Closed, Bare };

    // While any of these is shown the key does nothing.
    std::vector<kv::Ref<kv::GameObject>> waits;
    // Top-most first; the key closes the first one up.
    std::vector<Panel> panels;
    // What the key does with no panel up; nothing when empty.
    std::function<void()> onBare;

    // A panel shown by its object and closed the way its own button closes it (a hidden or
    // missing button leaves the panel as it is).
    void addPanel(kv::GameObject* panel, kv::Button* closeButton);
    // The same, found under `root` by transform paths; a path that names nothing adds nothing.
    void addPanel(kv::GameObject& root, std::string_view panelPath, std::string_view buttonPath);
    void addWait(kv::GameObject* panel);

    void Update() override;
    // One press of the key, as Update answers it.
    Outcome press();

  private:
    bool waiting() const;
};

}  // namespace widgets
