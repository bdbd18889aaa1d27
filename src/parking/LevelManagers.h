// On the root of each built level: its cars, the count of cars parked, and the win three seconds
// after the last one parks. Also counts the launches the player made in this level.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/single_instance.h"

namespace kv {
class GameObject;
}

class LevelManagers : public kv::Component {
  public:
    static kv::InstanceSlot<LevelManagers> instance;

    int parkingCount = 0;
    int totalParking = 0;
    kv::Ref<kv::GameObject> confettiFx;
    std::vector<kv::Ref<kv::GameObject>> ParkingCars;

    // Beyond the design: launches made in this level, and the fewest that clear it.
    int moves = 0;
    int par = 0;
    // Seconds from the last car parking to the won screen.
    static constexpr float kSuccessDelay = 3.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ParkCar();
    void Enablecars();
    void LevelSuccess();
    // True between the last car parking and the won screen.
    bool succeeding() const { return isInvoking("LevelSuccess"); }
};
