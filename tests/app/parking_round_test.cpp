// The parking mode reached from the hub by the menu pilot, played by the parking pilot through the
// real scenes and services, and left through Home back to the hub.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "app/services_setup.h"
#include "autopilot/MenuPilot.h"
#include "autopilot/ParkingPilot.h"
#include "parking/GameManager.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "scenes/scene_journal.h"
#include "scenes/scene_registry.h"

namespace {

// The test sends no input of its own: the two pilots act while frames run, and afterwards the
// scene journal, the manager's win count and the store are compared with what they should have
// done.
TEST(ParkingRound, TheHubLeadsToTheParkingModeAndHomeLeadsBack) {
    kv::Engine engine({.headless = true, .seed = 1});
    engine.resources().setDataDir(KESTROVA_SOURCE_DATA);  // the shipped levels, as the binary finds them
    kv::app::Options options;
    options.headless = true;
    options.prefsPath =
        std::string(KESTROVA_TEST_TMP) + "/parking_round_" + std::to_string(getpid()) + ".sqlite3";
    // A process id can come round again, so a store left by an earlier run is removed before the
    // services open it; its LevelNo would otherwise count in the check at the end.
    std::remove(options.prefsPath.c_str());
    std::string error;
    ASSERT_TRUE(kv::app::installServices(engine, options, error)) << error;
    scenes::registerAll(engine);
    // Installed before the first load, so that the opening ModeSelection is the first entry.
    scenes::SceneJournal::install(engine);
    // Both pilots sit in the persistent scene because they have to outlast the scene changes
    // between hub and mode.
    engine.persistentScene().createObject("MenuPilot")->addComponent<MenuPilot>()->parkingEvery = 1;
    auto* parking = engine.persistentScene().createObject("ParkingPilot")->addComponent<ParkingPilot>();
    ASSERT_TRUE(engine.loadSceneNow("ModeSelection"));
    int wonInMode = 0;
    // 14400 frames of a sixtieth each, 240 seconds of game time.
    for (int i = 0; i < 60 * 240; ++i) {
        engine.runFrame(1.0 / 60.0);
        // There may be no manager in the hub, so the best count is kept as it goes.
        if (const GameManager* gm = GameManager::instance.get())
            wonInMode = std::max(wonInMode, gm->levelsWon());
    }
    std::vector<std::string> entered;
    for (const auto& e : scenes::SceneJournal::of(engine)->entries()) entered.push_back(e.name);
    // The copy below reads four entries, so a shorter journal has to stop the test here.
    ASSERT_GE(entered.size(), 4u);
    const std::vector<std::string> first(entered.begin(), entered.begin() + 4);
    EXPECT_EQ(first,
              (std::vector<std::string>{"ModeSelection", "QV_ParkingJam", "ModeSelection", "QV_ParkingJam"}));
    EXPECT_EQ(wonInMode, parking->levelsPerVisit) << "three levels, then Home";
    EXPECT_GE(kv::PrefsStore::of(engine).getInt("LevelNo", 0), parking->levelsPerVisit);
    EXPECT_GT(parking->buttonsPressed(), 0);
}

}  // namespace
