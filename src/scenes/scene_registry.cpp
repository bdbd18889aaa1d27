// The build list: the order here gives each scene its build index.
#include "scenes/scene_registry.h"

#include "platform/core/engine.h"
#include "progress/scene_names.h"
#include "scenes/game/game_scene.h"
#include "scenes/game/run_summary.h"
#include "scenes/pickup_objects_scene.h"
#include "scenes/sandbox_scene.h"
#include "scenes/showcase_scene.h"

namespace scenes {

void registerAll(kv::Engine& engine) {
    engine.registerScene(scene_names::kGame, game::buildGameScene);
    engine.registerScene(scene_names::kSandbox, buildSandbox);
    // Tool scenes stay at the end of the list, so the game's build indices do not move.
    engine.registerScene(scene_names::kShowcase, buildShowcase);
    engine.registerScene(scene_names::kPickupObjects, buildPickupObjects);
}

const char* launchSceneName() {
    return scene_names::kGame;
}

void fillSummary(kv::Engine& engine, nlohmann::json& summary) {
    game::fillRunSummary(engine, summary);
}

}  // namespace scenes
