// The day's run played to its game over in-process: the street follows the date whatever the seed,
// the day's best and its bonus are kept once per day, the run lands on the board of best runs, and
// the first run's lessons never change the run they teach in.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/services_setup.h"
#include "goals/GoalToast.h"
#include "goals/daily.h"
#include "goals/goal_keys.h"
#include "goals/run_records.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "runflow/RunTutorial.h"
#include "runflow/run_hud.h"
#include "scenes/scene_registry.h"

namespace {

struct Played {
    int score = -1;
    int hitFrame = -1;
    float distance = 0.0f;
    int wallet = 0;
    std::string toast;  // the toast's line when the game-over panel is up
    int tutorialShown = 0;
};

kv::Button* buttonLabelled(kv::Engine& engine, std::string_view label) {
    for (kv::Button* b : engine.findObjectsOfType<kv::Button>())
        if (const kv::Text* t = b->gameObject().getComponentInChildren<kv::Text>(); t && t->text() == label)
            return b;
    return nullptr;
}

// Runs the Game scene with no input until the runner is down, declines the revive and plays on to
// the game-over panel.
Played playToGameOver(const std::string& prefs, uint64_t seed, bool daily, int day = 1) {
    kv::log::setConsoleEnabled(false);
    kv::Engine engine({.headless = true, .seed = seed});
    kv::app::Options options;
    options.headless = true;
    options.prefsPath = prefs;
    options.dateYear = 2027;
    options.dateMonth = 3;
    options.dateDay = day;
    scenes::registerAll(engine);
    std::string error;
    EXPECT_TRUE(kv::app::installServices(engine, options, error)) << error;
    goals::DailyChoice::of(engine).run = daily;
    engine.loadSceneNow("Game");
    Played p;
    auto state = [&] { return std::string(runflow::runState(engine)); };
    int frame = 0;
    for (; frame < 2; ++frame) engine.runFrame(1.0 / 60.0);
    while (state() == "running" && frame < 60 * 120) engine.runFrame(1.0 / 60.0), ++frame;
    p.hitFrame = frame;
    while (state() != "revive" && frame < 60 * 125) engine.runFrame(1.0 / 60.0), ++frame;
    kv::Button* decline = buttonLabelled(engine, "No thanks");
    EXPECT_NE(decline, nullptr);
    if (!decline) return p;
    const kv::UiRect r = decline->gameObject().getComponent<kv::RectTransform>()->screenBounds();
    kv::InputSystem::of(engine).script().tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    const int tapFrame = frame;
    while (state() != "gameover" && frame < tapFrame + 60 * 10) engine.runFrame(1.0 / 60.0), ++frame;
    EXPECT_EQ(state(), "gameover");
    for (int i = 0; i < 3; ++i) engine.runFrame(1.0 / 60.0);
    nlohmann::json summary;
    scenes::fillSummary(engine, summary);
    p.score = summary["score"];
    p.distance = summary["distance"];
    p.wallet = summary["wallet"];
    if (const goals::GoalToast* toast = engine.findObjectOfType<goals::GoalToast>())
        p.toast = toast->showing();
    if (const RunTutorial* lessons = engine.findObjectOfType<RunTutorial>())
        p.tutorialShown = lessons->shownGestures();
    kv::PrefsStore::of(engine).commit();
    return p;
}

std::string freshStore(const std::string& name) {
    const std::string path =
        std::string(KESTROVA_TEST_TMP) + "/daily_" + name + "_" + std::to_string(getpid()) + ".sqlite3";
    std::filesystem::remove(path);
    return path;
}

TEST(DailyRun, TheDaysStreetIsTheSameWhateverTheSeedAndItsBestAndBonusAreKeptOncePerDay) {
    const std::string store = freshStore("a");
    const Played first = playToGameOver(store, 3, true);
    ASSERT_GT(first.score, 0);
    EXPECT_EQ(first.toast, "Daily run bonus: +" + std::to_string(goals::kDailyBonus) + " coins");
    const Played other = playToGameOver(freshStore("b"), 77, true);
    EXPECT_EQ(other.hitFrame, first.hitFrame) << "the same street, hit at the same place";
    EXPECT_EQ(other.score, first.score);
    EXPECT_FLOAT_EQ(other.distance, first.distance);

    // Replayed the same day on the same store: no second bonus, the best stays the day's best.
    const Played again = playToGameOver(store, 9, true);
    EXPECT_EQ(again.score, first.score);
    {
        const auto prefs = kv::PrefsStore::open(store);
        EXPECT_EQ(goals::dailyBest(*prefs, "2027-03-01"), first.score);
        EXPECT_EQ(prefs->getString(goals::keys::kDailyBonusDate, ""), "2027-03-01");
        const auto board = goals::readBestRuns(*prefs);
        ASSERT_EQ(board.size(), 2u);
        EXPECT_EQ(board[0].score, first.score);
        EXPECT_EQ(board[0].date, "2027-03-01");
        EXPECT_EQ(prefs->getInt("coin", 0), again.wallet);
    }
    const int runCoins = again.wallet - first.wallet;
    EXPECT_LT(runCoins, goals::kDailyBonus) << "the second run of the day earned its coins only";

    // Another day is another street.
    const Played tomorrow = playToGameOver(freshStore("c"), 3, true, 2);
    EXPECT_TRUE(tomorrow.hitFrame != first.hitFrame || tomorrow.score != first.score);
}

TEST(RunTutorial, TheLessonsNeverChangeTheRunTheyTeachIn) {
    const std::string taught = freshStore("taught");
    {
        auto prefs = kv::PrefsStore::open(taught);
        prefs->setInt(goals::keys::kTutorialShown, RunTutorial::kAllGestures);
        prefs->commit();
    }
    const std::string fresh = freshStore("fresh");
    const Played learning = playToGameOver(fresh, 5, false);
    const Played knowing = playToGameOver(taught, 5, false);
    EXPECT_NE(learning.tutorialShown, 0) << "a first run shows the lesson of what felled it at least";
    EXPECT_EQ(knowing.tutorialShown, RunTutorial::kAllGestures);
    EXPECT_EQ(learning.hitFrame, knowing.hitFrame);
    EXPECT_EQ(learning.score, knowing.score);
    EXPECT_FLOAT_EQ(learning.distance, knowing.distance);
    {
        const auto prefs = kv::PrefsStore::open(fresh);
        EXPECT_EQ(prefs->getInt(goals::keys::kTutorialShown, -1), learning.tutorialShown) << "kept for good";
    }
    // A player with a high score from before the lessons existed is not taught again.
    const std::string veteran = freshStore("veteran");
    {
        auto prefs = kv::PrefsStore::open(veteran);
        prefs->setInt("High Score", 900);
        prefs->commit();
    }
    EXPECT_EQ(playToGameOver(veteran, 5, false).tutorialShown, RunTutorial::kAllGestures);
}

}  // namespace
