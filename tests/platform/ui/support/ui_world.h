// Test helpers for the widget layer: a headless engine with a UI system and builders for widgets.
#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace kv::test {

// Sets up an engine with a UI system and an empty scene loaded, and offers builders that stack:
// canvas() makes a root, widget() and panel() hang objects below it, and button() adds its
// components to a widget(). The engine owns the systems, so input and ui are plain pointers that
// live no longer than it does. Tests run ui->layout() or frame() before they read bounds.
struct UiWorld {
    Engine engine;
    // Stays null unless the constructor is told withInput.
    InputSystem* input = nullptr;
    UiSystem* ui = nullptr;

    explicit UiWorld(glm::ivec2 screen = {1280, 720}, UiOptions options = {}, bool withInput = false) {
        // Screen is process-wide, so the size is set before any system is made, and the destructor
        // resets it for the next test.
        Screen::setSize(screen.x, screen.y);
        if (withInput) {
            input = &InputSystem::install(engine);
            input->setScreenSize(screen.x, screen.y);
        }
        ui = &engine.addSystem(std::make_unique<UiSystem>(engine, std::move(options)));
        engine.registerScene("ui", [](Scene&) {});
        engine.loadSceneNow("ui");
    }
    ~UiWorld() { Screen::setSize(1280, 720); }

    GameObject* canvas(const std::string& name = "Canvas", int sortingOrder = 0, float match = 0.5f) {
        GameObject* o = engine.createObject(name);
        auto* c = o->addComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        c->matchWidthOrHeight = match;
        o->addComponent<RectTransform>();
        return o;
    }

    // A widget anchored at one point of its parent (anchor = pivot), with a size and an offset.
    GameObject* widget(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 size,
                       glm::vec2 position = {0, 0}) {
        GameObject* o = engine.createObject(name, parent);
        o->addComponent<RectTransform>()->anchorAt(anchor, size, position);
        return o;
    }

    // Fills its parent and carries an Image, so it takes hits over the parent's whole area.
    GameObject* panel(const std::string& name, GameObject* parent) {
        GameObject* o = engine.createObject(name, parent);
        o->addComponent<RectTransform>()->stretchToParent();
        o->addComponent<Image>();
        return o;
    }

    // The Image is what a raycast hits; the Button takes the press. Callers reach the object
    // through gameObject().
    Button* button(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 size,
                   glm::vec2 position = {0, 0}) {
        GameObject* o = widget(name, parent, anchor, size, position);
        o->addComponent<Image>();
        return o->addComponent<Button>();
    }

    // The object must have a RectTransform, as the pointer is used unchecked.
    static glm::vec2 centreOf(const GameObject* o) {
        return o->getComponent<RectTransform>()->screenBounds().center();
    }

    void frame() { engine.runFrame(1.0 / 60.0); }
};

}  // namespace kv::test
