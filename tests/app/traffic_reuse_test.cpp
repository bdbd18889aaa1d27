// Rickshaws and trucks over a long autopiloted run: every reused vehicle starts its next use where
// its pack puts it, not where it stopped in its last use, and none starts closer to the runner than
// a player can react to at top speed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unordered_map>

#include "app/options.h"
#include "app/services_setup.h"
#include "autopilot/Autopilot.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "runner/PlayerMovement.h"
#include "runner/TrafficVehicle.h"
#include "scenes/scene_registry.h"

namespace {

// Half a second to see it and a lane change of a quarter second, closing at the top speed of the
// runner plus the vehicle's own.
constexpr float kReactionSeconds = 0.75f;

struct Use {
    bool active = false;
    bool driving = false;
    float lastZ = 0.0f;
    glm::vec3 built{0.0f};  // its place in the pack when first seen: the template's
    bool seen = false;
};

TEST(TrafficReuse, ReusedVehiclesStartWhereTheirPackPutsThem) {
    kv::log::setConsoleEnabled(false);
    kv::Engine engine({.headless = true, .seed = 1});
    kv::app::Options options;
    options.headless = true;
    options.prefsPath =
        std::string(KESTROVA_TEST_TMP) + "/traffic_reuse_" + std::to_string(getpid()) + ".sqlite3";
    std::filesystem::remove(options.prefsPath);
    scenes::registerAll(engine);
    std::string error;
    ASSERT_TRUE(kv::app::installServices(engine, options, error)) << error;
    engine.loadSceneNow("Game");
    engine.persistentScene().createObject("Autopilot")->addComponent<Autopilot>();

    std::unordered_map<const TrafficVehicle*, Use> uses;
    int reuses = 0, drives = 0, reusesAfterDrive = 0;
    float worstOffset = 0.0f, nearestStart = 1e9f, nearestLaid = 1e9f;
    float topClosing = 0.0f;
    std::vector<TrafficVehicle*> vehicles;
    for (int frame = 0; frame < 60 * 600; ++frame) {
        engine.runFrame(1.0 / 60.0);
        kv::GameObject* player = engine.findWithTag("Player");
        ASSERT_NE(player, nullptr);
        const PlayerMovement* runner = player->getComponent<PlayerMovement>();
        const float runnerZ = player->transform().position().z;
        for (auto& [v, use] : uses) use.active = use.active && v->gameObject().activeInHierarchy();
        vehicles = engine.findObjectsOfType<TrafficVehicle>();
        for (TrafficVehicle* v : vehicles) {
            Use& use = uses[v];
            const glm::vec3 local = v->transform().localPosition();
            const float z = v->transform().position().z;
            if (!use.active) {
                // A new use: the pack was just laid.
                if (use.seen) {
                    ++reuses;
                    if (use.driving) ++reusesAfterDrive;
                    worstOffset = std::max(worstOffset, glm::distance(local, use.built));
                } else {
                    use.built = local;
                    use.seen = true;
                }
                use.active = true;
                use.driving = false;
                nearestLaid = std::min(nearestLaid, z - runnerZ);
            } else if (!use.driving && z < use.lastZ) {
                use.driving = true;
                ++drives;
                nearestStart = std::min(nearestStart, use.lastZ - runnerZ);
                topClosing = std::max(topClosing, runner->maxspeed + v->speed);
            }
            use.lastZ = z;
        }
    }
    std::printf(
        "vehicles %zu, reuses %d (%d after a drive), drives %d, worst offset on reuse %.3f, nearest laid "
        "%.1f, "
        "nearest start of a drive %.1f (reaction distance %.1f)\n",
        uses.size(), reuses, reusesAfterDrive, drives, worstOffset, nearestLaid, nearestStart,
        topClosing * kReactionSeconds);
    ASSERT_GE(reusesAfterDrive, 5) << "the run reused vehicles that had driven";
    EXPECT_LT(worstOffset, 1e-3f) << "a reused vehicle starts where it stopped last time";
    EXPECT_GT(nearestLaid, 0.0f) << "laid ahead of the runner";
    EXPECT_GE(nearestStart, topClosing * kReactionSeconds) << "a drive starts too close to react to";
}

}  // namespace
