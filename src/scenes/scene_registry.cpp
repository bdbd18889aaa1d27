// The build list: the order here gives each scene its build index.
#include "scenes/scene_registry.h"

#include "platform/consent/consent_service.h"
#include "platform/core/engine.h"
#include "progress/scene_names.h"
#include "scenes/game/game_scene.h"
#include "scenes/game/run_summary.h"
#include "scenes/parking/level_source.h"
#include "scenes/parking/parking_jam_scene.h"
#include "scenes/parking/parking_sandbox.h"
#include "scenes/pickup_objects_scene.h"
#include "scenes/sandbox_scene.h"
#include "scenes/showcase_scene.h"

namespace scenes {

void registerAll(kv::Engine& engine) {
    engine.registerScene(scene_names::kGame, game::buildGameScene);
    engine.registerScene(scene_names::kParkingJam, parking_scene::buildParkingJam);
    engine.registerScene(scene_names::kSandbox, buildSandbox);
    // Tool scenes stay at the end of the list, so the game's build indices do not move.
    engine.registerScene(scene_names::kShowcase, buildShowcase);
    engine.registerScene(scene_names::kPickupObjects, buildPickupObjects);
    engine.registerScene(parking_scene::kSandboxScene, parking_scene::buildParkingSandbox);
}

const char* launchSceneName() {
    return scene_names::kGame;
}

bool checkSceneData(kv::Engine& engine, std::string_view scene, std::string& error) {
    if (scene == parking_scene::kSandboxScene) {
        parking::LevelRead read =
            parking_scene::readLevelResource(engine.resources(), parking_scene::kSandboxLevel);
        error = read.error;
        return static_cast<bool>(read);
    }
    if (scene == parking_scene::kParkingJamScene) {
        int count = 0;
        return parking_scene::checkLevels(engine.resources(), error, count);
    }
    return true;
}

void fillSummary(kv::Engine& engine, nlohmann::json& summary) {
    game::fillRunSummary(engine, summary);
    parking_scene::fillParkingSummary(engine, summary);
    if (const auto* consent = kv::consent::ConsentService::of(engine))
        summary["consent"] = kv::consent::statusName(consent->consentStatus());
}

}  // namespace scenes
