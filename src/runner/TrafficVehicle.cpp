// The shared drive check; the voices differ per kind.
#include "runner/TrafficVehicle.h"

#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/mesh_renderer.h"
#include "progress/tag_names.h"
#include "runner/PlayerMovement.h"

namespace {
// The vehicle's own renderer is tried first and a child's only when it has none; with neither, the
// vehicle counts as out of view and so does not drive.
bool inView(kv::GameObject& vehicle) {
    const kv::MeshRenderer* renderer = vehicle.getComponent<kv::MeshRenderer>();
    if (!renderer) renderer = vehicle.getComponentInChildren<kv::MeshRenderer>();
    return renderer && renderer->isVisible();
}
}  // namespace

bool TrafficVehicle::soundOn() const {
    // A setting that was never stored reads as 1, so sound starts on; a stored value other than 1
    // is off.
    return kv::PrefsStore::of(engine()).getInt(preferencestring.sound, 1) == 1;
}

void TrafficVehicle::Start() {
    // Must come before soundOn() below, which takes its key from this field.
    preferencestring = Strings();
    startposition = transform().position();
    source = gameObject().getComponent<kv::AudioSource>();
    if (kv::AudioSource* audio = source.get()) {
        audio->setPitch(1.0f);
        audio->setMute(!soundOn());
    }
    // Driving uses this copy, so an obstacle can zero it while speed keeps the configured value.
    currentspeed = speed;
}

void TrafficVehicle::RickshawMovetowwardPlayer() {
    start = inView(gameObject());
    if (!start) return;
    kv::GameObject* player = engine().findWithTag(tag_names::kPlayer);
    const PlayerMovement* runner = player ? player->getComponent<PlayerMovement>() : nullptr;
    if (!runner || !runner->isAlive || runner->ispause || currentspeed <= 0.0f) return;
    kv::AudioSource* audio = source.get();
    const float d = glm::distance(transform().position(), runner->transform().position());
    // The limit itself is out of range: with a truck's 80, a distance of 80 silences it and 79.9
    // drives.
    if (d >= range()) {
        if (audio) audio->stop();
        return;
    }
    if (audio && !audio->mute()) voices(*audio, d);
    // World space keeps the heading at -Z however the vehicle is turned; speed 10 over a 0.02 s
    // frame moves it 0.2.
    transform().translate(glm::vec3(0, 0, -1) * currentspeed * time().deltaTime(), kv::Space::World);
    isShown = true;
}

void TrafficVehicle::OnTriggerEnter(kv::Collider& other) {
    if (other.gameObject().compareTag(tag_names::kObstacle)) currentspeed = 0.0f;
}

void TrafficVehicle::stopRickshawsound() {
    if (kv::AudioSource* audio = source.get()) audio->stop();
}
