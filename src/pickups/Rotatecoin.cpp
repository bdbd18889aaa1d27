// Coin spin.
#include "pickups/Rotatecoin.h"

// Scaled by frame time, so the speed does not depend on frame rate.
void Rotatecoin::Update() {
    transform().rotate({time().deltaTime(), 0.0f, 0.0f}, kv::Space::Self);
}
