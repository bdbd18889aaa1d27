// The engine system that hands the preference store's changes to its writer at the end of every
// frame that wrote, and commits them while the engine waits on scene change and quit.
#pragma once

#include <memory>

#include "platform/core/engine_system.h"

namespace kv {

class Engine;
class PrefsStore;

class PrefsSystem final : public EngineSystem {
  public:
    // The store must outlive the system (the engine's services do: systems go first).
    explicit PrefsSystem(PrefsStore& store) : store_(store) {}
    // Commits what the last scene's teardown wrote after the shutdown hook.
    ~PrefsSystem() override;

    void endFrame(Engine&) override;
    void sceneUnloading(Engine&) override;
    void sceneLoaded(Engine&) override;
    void shutdown(Engine&) override;

  private:
    PrefsStore& store_;
};

// Registers the store in the engine's services (which then own it) and adds its PrefsSystem.
PrefsStore& installPrefs(Engine& engine, std::unique_ptr<PrefsStore> store);

}  // namespace kv
