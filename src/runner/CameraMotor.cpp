// Rigid follow: no smoothing, so lane changes and climbs move the view exactly with the runner.
#include "runner/CameraMotor.h"

#include <algorithm>

#include "progress/chosen_character.h"

void CameraMotor::Start() {
    engine().setTargetFrameRate(60);
    prefstring = Strings();
    const int chosen = progress::chosenCharacter(engine());
    lookAt = chosen == progress::kAvni ? AvniGameObject : janGameObject;
    if (kv::GameObject* target = lookAt.get())
        StartOffset = transform().position() - target->transform().position();
}

void CameraMotor::moveCamera() {
    kv::GameObject* target = lookAt.get();
    if (!target) return;
    moveVector = target->transform().position() + StartOffset;
    moveVector.y = std::clamp(moveVector.y, kMinHeight, kMaxHeight);
    transform().setPosition(moveVector);
}
