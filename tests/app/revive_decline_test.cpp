// The run without input: the runner is hit, the revive offer shows a second later, a tap on
// "No thanks" brings the game-over panel seven seconds after that, and the high score is the run's.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/services_setup.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "runflow/run_hud.h"
#include "scenes/scene_registry.h"

namespace {

// Finds a button by its caption, comparing the first Text in the button or its children; a button
// without one is passed over. The first match wins, and null means that no button carries the
// label.
kv::Button* buttonLabelled(kv::Engine& engine, std::string_view label) {
    for (kv::Button* b : engine.findObjectsOfType<kv::Button>())
        if (const kv::Text* t = b->gameObject().getComponentInChildren<kv::Text>(); t && t->text() == label)
            return b;
    return nullptr;
}

// Each wait ends on a change of state or on a frame limit, and the assertion after it tells the
// two apart, so a run that gets stuck fails instead of looping for ever.
TEST(ReviveDecline, NoThanksLeadsToGameOverSevenSecondsLater) {
    kv::log::setConsoleEnabled(false);
    kv::Engine engine({.headless = true, .seed = 3});
    kv::app::Options options;
    options.headless = true;
    options.prefsPath =
        std::string(KESTROVA_TEST_TMP) + "/revive_decline_" + std::to_string(getpid()) + ".sqlite3";
    // A leftover store could hold a better high score than this run makes, and the last comparison
    // of high score and score would fail.
    std::filesystem::remove(options.prefsPath);
    scenes::registerAll(engine);
    std::string error;
    ASSERT_TRUE(kv::app::installServices(engine, options, error)) << error;
    engine.loadSceneNow("Game");

    // Asks the engine afresh on each call, and gives a std::string so that == compares the text.
    auto state = [&] { return std::string(runflow::runState(engine)); };
    // Counts the frames run since the scene was loaded; the waits share it, so differences between
    // its values are durations in frames.
    int frame = 0;
    for (; frame < 2; ++frame) engine.runFrame(1.0 / 60.0);  // the HUD finds the runner in its Start
    ASSERT_EQ(state(), "running");
    while (state() == "running" && frame < 60 * 120) engine.runFrame(1.0 / 60.0), ++frame;
    ASSERT_EQ(state(), "down") << "the runner ran into something";
    // If the hit comes in the 500th frame this is 500, and an offer that shows in the 560th gives
    // a difference of 60.
    const int hitFrame = frame;
    while (state() == "down" && frame < hitFrame + 120) engine.runFrame(1.0 / 60.0), ++frame;
    ASSERT_EQ(state(), "revive");
    EXPECT_NEAR(frame - hitFrame, 60, 2) << "the offer shows one second after the hit";

    kv::Button* decline = buttonLabelled(engine, "No thanks");
    ASSERT_NE(decline, nullptr);
    const kv::UiRect r = decline->gameObject().getComponent<kv::RectTransform>()->screenBounds();
    // Half the size added to the corner: x 500 and width 200 give 600.
    const glm::vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    std::printf("No thanks at (%.0f, %.0f), offer at frame %d\n", centre.x, centre.y, frame);
    kv::InputSystem::of(engine).script().tap(centre);
    // Taken before the tap has had a frame to run in, so the frames of the press itself count
    // towards the seven seconds: 417 to 423 pass, and the wait gives up at 600.
    const int tapFrame = frame;
    while (state() != "gameover" && frame < tapFrame + 60 * 10) engine.runFrame(1.0 / 60.0), ++frame;
    ASSERT_EQ(state(), "gameover");
    EXPECT_NEAR(frame - tapFrame, 7 * 60, 3) << "game over seven seconds after the decline";

    nlohmann::json summary;
    scenes::fillSummary(engine, summary);
    EXPECT_EQ(summary["high_score"], summary["score"]) << summary;
    // The declined offer must not be counted as a revive.
    EXPECT_EQ(summary["revives"], 0);
}

}  // namespace
