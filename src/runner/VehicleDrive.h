// What rickshaws and trucks share: the visibility gate, the runner lookup and the stop rule.
#pragma once

#include "platform/core/engine.h"

class PlayerMovement;
namespace kv {
class AudioSource;
class Collider;
}  // namespace kv

namespace vehicle {

// Visible to any camera (a frustum test, the same headless and windowed).
bool inView(kv::GameObject& vehicle);
// The runner when it is alive and not paused, else nullptr.
PlayerMovement* runningPlayer(kv::Engine& engine);
// Looks up the vehicle's own source, sets pitch 1 and mutes it unless sound is on.
kv::AudioSource* prepareSource(kv::GameObject& vehicle, bool soundOn);
bool soundOn(kv::Engine& engine);
bool isObstacle(const kv::Collider& other);

}  // namespace vehicle
