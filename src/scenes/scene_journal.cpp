/*
 * Keeps one journal per engine, which owns it and publishes it as a borrowed service; each scene
 * load then appends the active scene's name and frame.
 */
#include "scenes/scene_journal.h"

#include <memory>

#include "platform/core/engine.h"

namespace scenes {

SceneJournal& SceneJournal::install(kv::Engine& engine) {
    // A repeated install returns the same journal, keeping its entries.
    if (SceneJournal* existing = of(engine)) return *existing;
    auto& journal = engine.addSystem(std::make_unique<SceneJournal>());
    engine.services().provideBorrowed(&journal);
    journal.entries_.reserve(64);
    return journal;
}

SceneJournal* SceneJournal::of(kv::Engine& engine) {
    return engine.services().get<SceneJournal>();
}

void SceneJournal::sceneLoaded(kv::Engine& engine) {
    if (const kv::Scene* scene = engine.activeScene())
        entries_.push_back({scene->name(), engine.time().frameCount()});
}

}  // namespace scenes
