/*
 * Builds a headless engine with the systems a parking lot needs, puts a level into it and plays it
 * frame by frame. A test constructs the world, calls load() or loads a scene of its own, queues
 * touches through the input script and then runs frames, since a queued gesture does nothing until
 * frames pass. The accessors look the grid and cars up anew on each call, so they follow a rebuilt
 * level.
 */
#include "scenes/parking/support/parking_world.h"

#include <utility>

#include "parking/Car.h"
#include "parking/LotGrid.h"
#include "platform/anim/animator_system.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input_system.h"
#include "platform/particles/particle_effect_system.h"
#include "platform/physics/physics_world.h"
#include "platform/pick/pointer_pick.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/prefs_system.h"
#include "platform/render/camera.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/ui_system.h"
#include "scenes/parking/parking_level.h"
#include "scenes/parking/parking_sandbox.h"

ParkingWorld::ParkingWorld() : engine(kv::EngineConfig{.headless = true, .seed = 5}) {
    input = &kv::InputSystem::install(engine);
    kv::UiSystem::install(engine);
    kv::PhysicsWorld::install(engine);
    kv::PointerPick::install(engine);
    kv::installTweens(engine);
    kv::installAnimators(engine);
    kv::installParticles(engine);
    kv::installAudio(engine, true);
    prefs = &kv::installPrefs(engine, kv::PrefsStore::inMemory());
}

ParkingWorld::~ParkingWorld() = default;

// Keeps a copy in the member because the scene's builder captures `this` and reads the level from
// there when the scene is built.
void ParkingWorld::load(const parking::Level& lot) {
    level = lot;
    engine.registerScene("Lot", [this](kv::Scene& scene) {
        kv::GameObject& camera = parking_scene::buildParkingStage(scene);
        parking_scene::frameCamera(camera, level.board.width, level.board.height);
        parking_scene::buildLevel(scene, level);
    });
    engine.loadSceneNow("Lot");
    frames(1);
}

void ParkingWorld::frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60.0);
}

LotGrid& ParkingWorld::grid() const {
    return *engine.findObjectOfType<LotGrid>();
}

kv::GameObject& ParkingWorld::carObject(int index) const {
    return *grid().cars[static_cast<size_t>(index)].get();
}

Car& ParkingWorld::car(int index) const {
    return *carObject(index).getComponent<Car>();
}

// Camera::main takes a non-const engine, hence the cast; the projected depth is dropped.
glm::vec2 ParkingWorld::screenOf(const glm::vec3& world) const {
    const glm::vec3 p = kv::Camera::main(const_cast<kv::Engine&>(engine))->worldToScreenPoint(world);
    return {p.x, p.y};
}

// Only queues the drag, so the caller must run frames. It goes along the car's own axis: direction
// -1 means left for a horizontal car and down for a vertical one.
void ParkingWorld::swipe(int index, int direction, float pixels) {
    const glm::vec2 from = screenOf(grid().worldCentre(index) + glm::vec3(0.0f, 0.8f, 0.0f));
    const bool along = car(index).horizontal;
    const glm::vec2 to =
        from + (along ? glm::vec2(pixels * direction, 0.0f) : glm::vec2(0.0f, pixels * direction));
    input->script().drag(from, to, 6);
}

// Runs a frame before it looks, so a gesture queued just now has begun. Returns false if the
// script or the grid is still busy after `limit` frames.
bool ParkingWorld::settle(int limit) {
    for (int i = 0; i < limit; ++i) {
        frames(1);
        if (input->script().idle() && grid().settled()) return true;
    }
    return false;
}

// Looks before each frame and once more after the last, so a condition met by the final frame
// still counts.
bool ParkingWorld::waitUntil(const std::function<bool()>& ready, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (ready()) return true;
        frames(1);
    }
    return ready();
}

parking::BoardCar car(int x, int y, parking::Axis axis, int length, int facing) {
    parking::BoardCar c;
    c.x = x;
    c.y = y;
    c.axis = axis;
    c.length = length;
    c.facing = facing;
    return c;
}

parking::Level levelOf(parking::Board board, int par) {
    parking::Level level;
    // Counted before the board is moved from on the next line.
    level.totalParking = static_cast<int>(board.cars.size());
    level.board = std::move(board);
    level.par = par;
    return level;
}
