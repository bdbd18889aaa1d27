// Truck drive check: in view, in range, runner running; engine voice once per pack use.
#include "runner/TruckMovement.h"

#include "platform/audio/audio_source.h"
#include "runner/PlayerMovement.h"
#include "runner/VehicleDrive.h"

void TruckMovement::Start() {
    preferencestring = Strings();
    startposition = transform().position();
    source = vehicle::prepareSource(gameObject(), vehicle::soundOn(engine()));
    currentspeed = speed;
}

void TruckMovement::RickshawMovetowwardPlayer() {
    start = vehicle::inView(gameObject());
    if (!start) return;
    PlayerMovement* runner = vehicle::runningPlayer(engine());
    if (!runner || currentspeed <= 0.0f) return;
    kv::AudioSource* audio = source.get();
    const float d = glm::distance(transform().position(), runner->transform().position());
    if (d >= kRange) {
        if (audio) audio->stop();
        return;
    }
    if (audio && !audio->mute() && !soundplay && vehicle::soundOn(engine())) {
        audio->playOneShot(TruckMovementSound);
        soundplay = true;
    }
    transform().translate(glm::vec3(0, 0, -1) * currentspeed * time().deltaTime(), kv::Space::World);
    isShown = true;
}

void TruckMovement::OnTriggerEnter(kv::Collider& other) {
    if (vehicle::isObstacle(other)) currentspeed = 0.0f;
}

void TruckMovement::stopRickshawsound() {
    if (kv::AudioSource* audio = source.get()) audio->stop();
}
