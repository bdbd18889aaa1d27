/*
 * Plays parking levels through the input script, one gesture at a time. Update picks the screen
 * that is showing and either taps a button on it or drags a car, and both helpers aim by the
 * current on-screen position. Each gesture sent sets the same pause, wait_, which Update counts
 * down before it looks again. A helper that sends nothing leaves wait_ at zero, so the next frame
 * simply tries afresh.
 */
#include "autopilot/ParkingPilot.h"

#include <glm/vec3.hpp>

#include "parking/Car.h"
#include "parking/DummyLoading.h"
#include "parking/GameManager.h"
#include "parking/LevelManagers.h"
#include "parking/LevelSolution.h"
#include "parking/LotGrid.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "progress/scene_names.h"

namespace {

bool shown(const kv::Ref<kv::GameObject>& object) {
    return object && object->activeInHierarchy();
}

}  // namespace

void ParkingPilot::Update() {
    // fromHub_ compares the scene being left, so it must be set before scene_ takes the new name.
    if (const kv::Scene* active = engine().activeScene(); active && active->name() != scene_) {
        fromHub_ = scene_ == scene_names::kModeSelection;
        scene_ = active->name();
    }
    GameManager* gm = GameManager::instance.get();
    kv::InputSystem& input = kv::InputSystem::of(engine());
    // The idle test stands before the countdown, so the pause runs only after the last gesture has
    // finished playing.
    if (!gm || !input.script().idle()) return;
    if (wait_ > 0) {
        --wait_;
        return;
    }
    // The loading overlay covers everything until it hides itself.
    if (engine().findObjectOfType<DummyLoading>()) return;
    if (shown(gm->levelWinScreen)) {
        // With levelsPerVisit at 3, a count of 2 still taps Next and 3 taps Home; a start outside
        // the hub always taps Next.
        const bool leave = fromHub_ && gm->levelsWon() >= levelsPerVisit;
        pressButton(gm->levelWinScreen.get(), leave ? "Panel/Home" : "Panel/Next");
    } else if (shown(gm->StartScreen)) {
        pressButton(gm->StartScreen.get(), "Start bar/Play");
    } else if (shown(gm->InGameScreen)) {
        swipeNextCar();
    }
}

bool ParkingPilot::pressButton(kv::GameObject* screen, const char* path) {
    kv::Transform* found = screen ? screen->transform().find(path) : nullptr;
    kv::UiSystem* widgets = engine().services().get<kv::UiSystem>();
    if (!found || !widgets) return false;
    // Laid out first, so the bounds read below match the widgets as they are this frame.
    widgets->layout();
    const auto* rect = found->gameObject().getComponent<kv::RectTransform>();
    if (!rect) return false;
    kv::InputSystem::of(engine()).script().tap(rect->screenBounds().center());
    ++buttons_;
    wait_ = pauseFrames;
    return true;
}

bool ParkingPilot::swipeNextCar() {
    LevelManagers* level = LevelManagers::instance.get();
    if (!level || level->succeeding() || level->parkingCount >= level->totalParking) return false;
    const LotGrid* grid = level->gameObject().getComponent<LotGrid>();
    if (!grid || !grid->settled()) return false;
    // The move for the lot as it stands is worked out once: while it waits for a clear road
    // (frames on end) the same lot gives the same move without a search.
    LevelSolution* solution = level->gameObject().getComponent<LevelSolution>();
    if (!solution) return false;
    const std::optional<parking::Move> move = solution->moveFromNow(grid->current());
    if (!move || !grid->clearFor(*move)) return false;
    const kv::Camera* camera = kv::Camera::main(engine());
    const kv::GameObject* object = grid->cars[static_cast<size_t>(move->car)].get();
    if (!camera || !object) return false;
    const glm::vec3 at =
        camera->worldToScreenPoint(grid->worldCentre(move->car) + glm::vec3(0.0f, 0.8f, 0.0f));
    const glm::vec2 from(at.x, at.y);
    const bool horizontal =
        grid->board.cars[static_cast<size_t>(move->car)].axis == parking::Axis::Horizontal;
    // The sign of the direction turns the unit step: at 180 pixels, a horizontal car with
    // direction -1 is dragged 180 left, or 126 when the full drag would end over a widget.
    const glm::vec2 step = horizontal ? glm::vec2(1.0f, 0.0f) : glm::vec2(0.0f, 1.0f);
    kv::InputSystem& input = kv::InputSystem::of(engine());
    // A release over a widget is not read; a shorter drag still clears the threshold.
    glm::vec2 to = from + step * (dragPixels * static_cast<float>(move->direction));
    if (input.isPointerOverUi(to))
        to = from + step * (dragPixels * 0.7f * static_cast<float>(move->direction));
    input.script().drag(from, to, 6);
    ++swipes_;
    wait_ = pauseFrames;
    return true;
}
