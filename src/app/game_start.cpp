// Everything a session needs before its first frame, shared by the desktop's and the page's mains:
// options, data folder, engine, scenes, services, the starting scene and the pilots.
#include "app/game_start.h"

#include <cstdio>
#include <iostream>

#include "app/data_folder.h"
#include "app/options.h"
#include "app/services_setup.h"
#include "autopilot/Autopilot.h"
#include "autopilot/MenuPilot.h"
#include "autopilot/ParkingPilot.h"
#include "autopilot/RevivePilot.h"
#include "goals/daily.h"
#include "platform/core/engine.h"
#include "platform/core/memory_policy.h"
#include "platform/core/text_excerpt.h"
#include "platform/log/log.h"
#include "scenes/scene_registry.h"

namespace kv::app {
namespace {
constexpr float kJourneyAttentionSeconds = 60.0f;
}

GameStart startGame(int argc, char** argv) {
    GameStart start;
    kv::app::ParseResult parsed = kv::app::parseOptions(argc, argv);
    if (!parsed.options) {
        start.exitCode = parsed.exitCode;
        return start;
    }
    start.options = std::move(*parsed.options);
    const kv::app::Options& options = start.options;
    const kv::app::DataFolder data =
        kv::app::findDataFolder(options.dataPath, kv::app::runningExecutable(argv[0]));
    if (!data) {
        std::fprintf(stderr, "kestrova: %s\n", kv::oneLine(data.error).c_str());
        start.fail(2);
        return start;
    }

    // A windowed run builds its street on worker threads and then lets the CPU copies go; a headless
    // one builds no meshes and starts faster with the allocator's own limits.
    if (!options.headless) kv::returnFreedMemoryToTheSystem();
    start.engine =
        std::make_unique<kv::Engine>(kv::EngineConfig{.headless = options.headless, .seed = options.seed});
    kv::Engine& engine = *start.engine;
    engine.resources().setDataDir(data.dir);
    scenes::registerAll(engine);
    const std::string sceneName = options.scene.empty() ? scenes::launchSceneName() : options.scene;
    if (!engine.hasScene(sceneName)) {
        std::string known;
        for (int i = 0; i < engine.sceneCount(); ++i) known += (i ? ", " : "") + engine.sceneNameAt(i);
        std::fprintf(stderr, "kestrova: --scene: unknown scene %s (known: %s)\n",
                     kv::quotedExcerpt(sceneName).c_str(), known.c_str());
        start.fail(2);
        return start;
    }
    std::string error;
    if (!kv::app::installServices(engine, options, error)) {
        std::fprintf(stderr, "kestrova: %s\n", kv::oneLine(error).c_str());
        start.fail(2);
        return start;
    }
    if (!scenes::checkSceneData(engine, sceneName, error)) {
        std::fprintf(stderr, "kestrova: %s\n", kv::oneLine(error).c_str());
        start.fail(2);
        return start;
    }
    if (options.daily) goals::DailyChoice::of(engine) = {.run = true, .puzzle = true};
    engine.loadSceneNow(sceneName);
    if (options.autoplay) {
        // Kept across scene loads: it finds the runner again in each new run.
        kv::GameObject* pilot = engine.persistentScene().createObject("Autopilot");
        // A journey from the launch scene has to end its runs to go around again; a run started
        // on its own is played for as long as it lasts (soak runs).
        auto* run = pilot->addComponent<Autopilot>();
        run->attentionSeconds = options.scene.empty() ? kJourneyAttentionSeconds : 0.0f;
        // The journey around the run: menus, hub and shop, through the same taps and drags.
        auto* menus = pilot->addComponent<MenuPilot>();
        // Idle outside the parking mode; in it, it plays through the screens and the cars.
        auto* parking = engine.persistentScene().createObject("ParkingPilot")->addComponent<ParkingPilot>();
        // Answers the revive offer: first aid, else the rewarded video when one is ready, else No thanks.
        auto* revive = engine.persistentScene().createObject("RevivePilot")->addComponent<RevivePilot>();
        // The pilots play instead of a player, so their time is reported apart from the game's.
        for (kv::Component* p : {static_cast<kv::Component*>(run), static_cast<kv::Component*>(menus),
                                 static_cast<kv::Component*>(parking), static_cast<kv::Component*>(revive)})
            engine.measureApart(*p);
    }
    return start;
}

}  // namespace kv::app
