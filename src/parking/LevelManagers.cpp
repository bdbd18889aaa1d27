/*
 * Counts a level's parked cars and turns the last one into a win. Cars report through ParkCar;
 * when the count reaches totalParking, input stops, the celebration starts, and after a delay
 * GameManager is told.
 */
#include "parking/LevelManagers.h"

#include "parking/Car.h"
#include "parking/GameManager.h"
#include "parking/PlayerMovements.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

kv::InstanceSlot<LevelManagers> LevelManagers::instance;

void LevelManagers::Awake() {
    // The level this one replaces is destroyed at the end of the frame it is replaced in; it
    // counts as gone already, as a level is replaced at once.
    if (LevelManagers* current = instance.get(); current && current->gameObject().isDestroyPending())
        instance.release(current);
    instance.claim(this, kv::InstancePolicy::KeepFirst);
}

void LevelManagers::OnDestroy() {
    instance.release(this);
}

void LevelManagers::Start() {
    for (const auto& object : ParkingCars)
        if (object)
            if (Car* car = object->getComponent<Car>()) car->setEnabled(false);
}

void LevelManagers::ParkCar() {
    parkingCount += 1;
    // Equality makes the win fire once: with three cars the first two calls return, the third
    // wins, and a fourth would do nothing.
    if (parkingCount != totalParking) return;
    if (PlayerMovements* reader = PlayerMovements::instance.get()) reader->play = false;
    if (kv::GameObject* confetti = confettiFx.get()) confetti->setActive(true);
    if (kv::AudioSource* success = gameObject().getComponent<kv::AudioSource>()) success->setEnabled(true);
    invoke("LevelSuccess", kSuccessDelay, [this] { LevelSuccess(); });
}

void LevelManagers::Enablecars() {
    for (const auto& object : ParkingCars)
        if (object)
            if (Car* car = object->getComponent<Car>()) car->play = true;
}

void LevelManagers::LevelSuccess() {
    if (kv::GameObject* confetti = confettiFx.get()) confetti->setActive(false);
    if (GameManager* screens = GameManager::instance.get()) screens->LevelComplete();
}
