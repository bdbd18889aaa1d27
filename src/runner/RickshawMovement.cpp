// Rickshaw drive check: in view, in range, runner running; engine voice once, horn once.
#include "runner/RickshawMovement.h"

#include "platform/audio/audio_source.h"
#include "runner/PlayerMovement.h"
#include "runner/VehicleDrive.h"

void RickshawMovement::Start() {
    preferencestring = Strings();
    startposition = transform().position();
    source = vehicle::prepareSource(gameObject(), vehicle::soundOn(engine()));
    currentspeed = speed;
}

void RickshawMovement::RickshawMovetowwardPlayer() {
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
    if (audio && !audio->mute()) {
        // The engine voice only joins a source that is already sounding.
        if (audio->isPlaying() && !soundplay && vehicle::soundOn(engine())) {
            audio->playOneShot(RickshawPlay);
            soundplay = true;
        }
        if (d > kHornNear && d < kHornFar && !hornplay && vehicle::soundOn(engine())) {
            audio->playOneShot(Horn);
            hornplay = true;
        }
    }
    transform().translate(glm::vec3(0, 0, -1) * currentspeed * time().deltaTime(), kv::Space::World);
    isShown = true;
}

void RickshawMovement::OnTriggerEnter(kv::Collider& other) {
    if (vehicle::isObstacle(other)) currentspeed = 0.0f;
}

void RickshawMovement::hornPlay() {
    kv::AudioSource* audio = source.get();
    if (!audio || !vehicle::soundOn(engine())) return;
    audio->setClip(Horn);
    audio->setLoop(false);
    audio->setTime(0.02);
    audio->play();
}

void RickshawMovement::RickMoveSound() {
    if (kv::AudioSource* audio = source.get()) audio->playOneShot(RickshawPlay);
}

void RickshawMovement::stopRickshawsound() {
    if (kv::AudioSource* audio = source.get()) audio->stop();
}
