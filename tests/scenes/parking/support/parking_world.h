// A headless engine with what the parking mode uses (input, widgets, physics, taps, tweens,
// animators, particles, null audio, an in-memory store) and a lot built from a board, with helpers
// that swipe cars through the real input path and read the lot back.
#pragma once

#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "parking/board/level_file.h"
#include "platform/core/engine.h"

class Car;
class LotGrid;
namespace kv {
class InputSystem;
class PrefsStore;
}  // namespace kv

struct ParkingWorld {
    ParkingWorld();
    ~ParkingWorld();

    kv::Engine engine;
    kv::InputSystem* input = nullptr;
    kv::PrefsStore* prefs = nullptr;

    // Loads a scene with the stage (camera, light, swipe reader) and the level; runs one frame.
    void load(const parking::Level& level);
    void frames(int n);
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    LotGrid& grid() const;
    Car& car(int index) const;
    kv::GameObject& carObject(int index) const;
    // Screen pixel of a world point through the main camera.
    glm::vec2 screenOf(const glm::vec3& world) const;
    // Schedules a press on the car and a drag from there along world x (horizontal cars) or the
    // screen's vertical (the others) towards the car's +1 or -1, as a player's finger.
    void swipe(int car, int direction, float pixels = 220.0f);
    // Runs frames until no car in the lot drives (and no scheduled input is left); false after
    // `limit` frames.
    bool settle(int limit = 1200);
    // Runs frames until `ready` holds; false after `limit` frames.
    bool waitUntil(const std::function<bool()>& ready, int limit = 1200);

    parking::Level level;
};

// A car of a board, in the board's own terms (cell, axis, length, which way its nose points).
parking::BoardCar car(int x, int y, parking::Axis axis, int length, int facing);

// A level around a board, every car required to park.
parking::Level levelOf(parking::Board board, int par = 0);
