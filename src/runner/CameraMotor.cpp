// Rigid follow: no smoothing, so lane changes and climbs move the view exactly with the runner
// (eased sideways and vertically under the reduced-motion choice).
#include "runner/CameraMotor.h"

#include <algorithm>
#include <cmath>

#include "platform/prefs/prefs_store.h"
#include "progress/chosen_character.h"

void CameraMotor::Start() {
    engine().setTargetFrameRate(60);
    prefstring = Strings();
    reducedMotion = kv::PrefsStore::of(engine()).getInt(prefstring.reducedMotion, 0) == 1;
    const int chosen = progress::chosenCharacter(engine());
    lookAt = chosen == progress::kAvni ? AvniGameObject : janGameObject;
    // Measured once, from where camera and runner stand at this moment, so moving either before
    // Start changes the framing for the whole run.
    if (kv::GameObject* target = lookAt.get())
        StartOffset = transform().position() - target->transform().position();
}

void CameraMotor::moveCamera() {
    kv::GameObject* target = lookAt.get();
    if (!target) return;
    moveVector = target->transform().position() + StartOffset;
    // Clamped before the easing, so the eased view heads for a height already in range.
    moveVector.y = std::clamp(moveVector.y, kMinHeight, kMaxHeight);
    if (reducedMotion) {
        const float dt = time().deltaTime();
        const glm::vec3 was = transform().position();
        const auto ease = [dt](float from, float to, float seconds) {
            // The exponential makes the speed independent of frame rate: at 1/60 s and 0.3 s about
            // 5% of the gap closes, and a zero step moves nothing.
            const float eased = from + (to - from) * (1.0f - std::exp(-dt / seconds));
            // From 2 towards 7 the view jumps straight to 5.5, the furthest it may lag.
            return std::clamp(eased, to - kSteadyMaxLag, to + kSteadyMaxLag);
        };
        // z is left out, so the view keeps full pace along the street.
        moveVector.x = ease(was.x, moveVector.x, kSteadySideSeconds);
        moveVector.y = ease(was.y, moveVector.y, kSteadyHeightSeconds);
    }
    transform().setPosition(moveVector);
}
