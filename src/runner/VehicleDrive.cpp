// Shared vehicle rules.
#include "runner/VehicleDrive.h"

#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/mesh_renderer.h"
#include "runner/PlayerMovement.h"
#include "runner/Strings.h"

namespace vehicle {

bool inView(kv::GameObject& vehicle) {
    const kv::MeshRenderer* renderer = vehicle.getComponent<kv::MeshRenderer>();
    // Children are searched only when the object itself has no renderer; finding none at all gives
    // false.
    if (!renderer) renderer = vehicle.getComponentInChildren<kv::MeshRenderer>();
    return renderer && renderer->isVisible();
}

PlayerMovement* runningPlayer(kv::Engine& engine) {
    kv::GameObject* player = engine.findWithTag("Player");
    PlayerMovement* runner = player ? player->getComponent<PlayerMovement>() : nullptr;
    // One null covers four cases: no tagged object, no PlayerMovement on it, a dead runner and a
    // paused one.
    return runner && runner->isAlive && !runner->ispause ? runner : nullptr;
}

bool soundOn(kv::Engine& engine) { return kv::PrefsStore::of(engine).getInt(Strings().sound, 1) == 1; }

kv::AudioSource* prepareSource(kv::GameObject& vehicle, bool on) {
    kv::AudioSource* source = vehicle.getComponent<kv::AudioSource>();
    // A vehicle without a source is left alone and null is returned, so callers must check before
    // playing.
    if (source) {
        source->setPitch(1.0f);
        // The flag says whether sound is on, hence the inversion.
        source->setMute(!on);
    }
    return source;
}

bool isObstacle(const kv::Collider& other) { return other.gameObject().compareTag("obstacle"); }

}  // namespace vehicle
