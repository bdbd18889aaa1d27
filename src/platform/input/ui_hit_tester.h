// The hook through which the widget layer answers "is the pointer over the interface" and interface raycasts.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace kv {

class GameObject;

struct UiRaycastHit {
    // The scene object of the widget that was hit (its tag identifies it, e.g. "SwipePanel").
    GameObject* object = nullptr;
    // Draw order: hits are listed front-most first; higher depth is nearer the viewer.
    int depth = 0;
    // The sorting order of the canvas the widget is drawn with (the outermost one it lies under).
    int sortingOrder = 0;
};

class UiHitTester {
  public:
    virtual ~UiHitTester() = default;
    // True when a widget that takes pointer input lies under the screen point (pixels, origin bottom-left).
    virtual bool isPointerOverUi(glm::vec2 screen) const = 0;
    // Appends every widget under the screen point that takes pointer input, front-most first.
    virtual void raycast(glm::vec2 screen, std::vector<UiRaycastHit>& hits) const = 0;
    // The screen centre of the front-most shown button whose object has this name, if one is shown.
    // Scripted taps aim at it, so a timeline presses the same button at every screen shape.
    virtual std::optional<glm::vec2> locateButton(std::string_view objectName) const = 0;
};

// Used while no widget layer is registered (tests, headless scenes without widgets): nothing is ever hit.
class NullUiHitTester final : public UiHitTester {
  public:
    bool isPointerOverUi(glm::vec2) const override { return false; }
    void raycast(glm::vec2, std::vector<UiRaycastHit>&) const override {}
    std::optional<glm::vec2> locateButton(std::string_view) const override { return std::nullopt; }
};

}  // namespace kv
