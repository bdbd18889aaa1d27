// Shield pulse.
#include "pickups/ShieldScaling.h"

void ShieldScaling::Start() {
    started_ = true;
    startRoutine(Pulse());
}

void ShieldScaling::OnEnable() {
    // Hiding the shield stops its routines; it pulses again each time it is shown.
    if (started_) startRoutine(Pulse());
}

kv::Routine ShieldScaling::Pulse() {
    for (;;) {
        while (maxSize > transform().localScale().x) {
            transform().setLocalScale(transform().localScale() + glm::vec3(growFactor * time().deltaTime()));
            co_await kv::NextFrame{};
        }
        co_await kv::WaitSeconds{waitTime};
        while (transform().localScale().x > 1.0f) {
            transform().setLocalScale(transform().localScale() - glm::vec3(growFactor * time().deltaTime()));
            co_await kv::NextFrame{};
        }
        co_await kv::WaitSeconds{waitTime};
    }
}
