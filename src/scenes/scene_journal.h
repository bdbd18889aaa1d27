// The scenes entered in this session, in order, each with the frame it was entered in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine_system.h"

namespace kv {
class Engine;
}

namespace scenes {

class SceneJournal final : public kv::EngineSystem {
  public:
    struct Entry {
        std::string name;
        uint64_t frame;
    };
    // Adds a journal to the engine (once) and returns it.
    static SceneJournal& install(kv::Engine& engine);
    static SceneJournal* of(kv::Engine& engine);

    void sceneLoaded(kv::Engine& engine) override;
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    std::vector<Entry> entries_;
};

}  // namespace scenes
