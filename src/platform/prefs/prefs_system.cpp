// Commit points of the preference store within the engine's frame.
#include "platform/prefs/prefs_system.h"

#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"

namespace kv {

PrefsSystem::~PrefsSystem() {
    store_.commit();
}

// The frame only hands its changes over: the transaction is the writer thread's.
void PrefsSystem::endFrame(Engine&) {
    store_.handOver();
}
void PrefsSystem::sceneUnloading(Engine&) {
    store_.commit();
}
void PrefsSystem::sceneLoaded(Engine&) {
    store_.commit();
}
void PrefsSystem::shutdown(Engine&) {
    store_.commit();
}

PrefsStore& installPrefs(Engine& engine, std::unique_ptr<PrefsStore> store) {
    PrefsStore& registered = engine.services().provide<PrefsStore>(std::move(store));
    engine.addSystem(std::make_unique<PrefsSystem>(registered));
    return registered;
}

}  // namespace kv
