/*
 * Puts the arrow and ring on the car to move next. Show takes the move from the level's
 * LevelSolution, or searches itself when the level has none, and while a solve is running it only
 * marks the hint as waiting. Update then calls Show again once the solve ends, or keeps the arrow
 * moving while a hint is up. Both states end through Hide when the level or its launch count
 * changes.
 */
#include "parking/ParkingHint.h"

#include <cmath>

#include "parking/LevelManagers.h"
#include "parking/LevelSolution.h"
#include "parking/LotGrid.h"
#include "parking/board/solver.h"
#include "platform/core/engine.h"

bool ParkingHint::Show() {
    Hide();
    LevelManagers* level = LevelManagers::instance.get();
    const LotGrid* grid = level ? level->gameObject().getComponent<LotGrid>() : nullptr;
    if (!grid) return false;
    const parking::Board now = grid->current();
    LevelSolution* solution = level->gameObject().getComponent<LevelSolution>();
    if (solution) {
        move_ = solution->moveFrom(now);
        // Checked only after the lookup fails, since a lot on the kept way needs no waiting. This
        // return leaves count_ alone, so a hint is counted once, when its move is known.
        if (!move_ && solution->solving()) {
            // The lot left the kept way a moment ago and is being solved off the frame: the
            // hint comes up as soon as the answer is in.
            waiting_ = true;
            level_ = level;
            movesAtShow_ = level->moves;
            return true;
        }
        // No solve is running here, so this may search on the frame; an empty answer means the lot
        // is cleared or has no way out.
        if (!move_) move_ = solution->moveFromNow(now);
    } else {
        move_ = parking::hint(now);
    }
    if (!move_) return false;
    level_ = level;
    movesAtShow_ = level->moves;
    ++count_;
    if (kv::GameObject* a = arrow.get()) {
        const parking::BoardCar& car = now.cars[static_cast<size_t>(move_->car)];
        const bool horizontal = car.axis == parking::Axis::Horizontal;
        // Yaw 0 faces +Z and 90 faces +X, so a horizontal car sent towards falling x gets 90 + 180
        // = 270.
        float yaw = horizontal ? 90.0f : 0.0f;
        if (move_->direction < 0) yaw += 180.0f;
        a->transform().setPosition(grid->worldCentre(move_->car) + glm::vec3(0.0f, 2.2f, 0.0f));
        a->transform().setEulerAngles({0.0f, yaw, 0.0f});
        a->setActive(true);
    }
    if (kv::GameObject* r = ring.get()) {
        const parking::BoardCar& car = now.cars[static_cast<size_t>(move_->car)];
        glm::vec3 at = grid->worldCentre(move_->car);
        at.y = 0.03f;
        r->transform().setPosition(at);
        r->transform().setEulerAngles({0.0f, car.axis == parking::Axis::Horizontal ? 90.0f : 0.0f, 0.0f});
        // With the default cell of 2.5, a car of length 3 stretches the ring to 7.5 units.
        r->transform().setLocalScale({1.0f, 1.0f, static_cast<float>(car.length) * grid->cell});
        r->setActive(true);
    }
    clock_ = 0.0f;
    return true;
}

void ParkingHint::Hide() {
    move_.reset();
    waiting_ = false;
    if (kv::GameObject* a = arrow.get()) a->setActive(false);
    if (kv::GameObject* r = ring.get()) r->setActive(false);
}

void ParkingHint::Update() {
    if (waiting_) {
        LevelManagers* level = level_.get();
        const LevelSolution* solution = level ? level->gameObject().getComponent<LevelSolution>() : nullptr;
        if (!level || level != LevelManagers::instance.get() || level->moves != movesAtShow_ || !solution) {
            Hide();
        } else if (!solution->solving()) {
            // Reads the lot afresh. Show clears waiting_ first, so a lot without a way out is not
            // asked about again every frame.
            Show();
        }
        return;
    }
    if (!move_) return;
    LevelManagers* level = level_.get();
    if (!level || level != LevelManagers::instance.get() || level->moves != movesAtShow_) {
        Hide();
        return;
    }
    // The arrow bobs along its direction so it reads as a push, not a marker.
    if (kv::GameObject* a = arrow.get()) {
        clock_ += time().unscaledDeltaTime();
        const glm::vec3 base = level->gameObject().getComponent<LotGrid>()->worldCentre(move_->car);
        const float push = 0.35f * std::sin(clock_ * 6.0f);
        // Built from the car's centre each frame, so the push swings 0.35 either way without
        // adding up.
        a->transform().setPosition(base + glm::vec3(0.0f, 2.2f, 0.0f) + a->transform().forward() * push);
    }
}
