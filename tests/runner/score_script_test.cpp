// The score clock, the points per frame and the level schedule.
#include <gtest/gtest.h>

#include <vector>

#include "runner/PlayerMovement.h"
#include "runner/ScoreScript.h"
#include "runner/support/run_world.h"

namespace {

// A runner without a floor and a score board that watches it. The tests use the runner's flags and
// speed, not where it stands. The board gets its character between beginBuild() and endBuild(), so
// the link is in place when the build ends.
struct Board : RunWorld {
    PlayerMovement& runner = makeRunner(false);
    ScoreScript* score = nullptr;

    Board() {
        kv::GameObject* board = engine.createObject("ScoreBoard");
        board->setTag("ScoreBoard");
        engine.beginBuild();
        score = board->addComponent<ScoreScript>();
        score->janGameObject = &runner.gameObject();
        engine.endBuild();
    }
};

// After the first two level-ups the gap doubles each time: 30 + 60 = 90, 90 + 120 = 210, up to
// 3810 + 3840 = 7650. The loop covers 7700 simulated seconds to include the ninth, and each
// level-up adds 2 to the speed.
TEST(ScoreScript, LevelUpsFollowTheDoublingSchedule) {
    Board b;
    std::vector<int> levelUpSeconds;
    std::vector<float> speeds;
    float level = 1.0f;
    for (int frame = 0; frame < 7700 * 60; ++frame) {
        b.engine.runFrame(1.0 / 60.0);
        if (b.score->currentlevel != level) {
            level = b.score->currentlevel;
            levelUpSeconds.push_back(static_cast<int>(b.score->mytimer));
            speeds.push_back(b.runner.speed);
        }
    }
    EXPECT_EQ(levelUpSeconds, (std::vector<int>{1, 30, 90, 210, 450, 930, 1890, 3810, 7650}));
    EXPECT_EQ(speeds, (std::vector<float>{5, 7, 9, 11, 13, 15, 17, 19, 21}));
    EXPECT_EQ(b.score->currentlevel, 10.0f);
}

TEST(ScoreScript, EachFrameAddsTheLevel) {
    Board b;
    b.seconds(1.0);
    // The first frame already runs at level 2 (the level-up due at second 1).
    EXPECT_EQ(b.score->currentScore, 60 * 2);
}

// The ceiling is tested before the points are added, so a score exactly on it still takes one step
// of the current level and then stands still.
TEST(ScoreScript, ScoreStopsAtItsCeilingAfterOneMoreStep) {
    Board b;
    b.frames(1);
    b.score->currentScore = ScoreScript::kScoreCeiling;
    b.frames(1);
    const int once = b.score->currentScore;
    EXPECT_EQ(once, ScoreScript::kScoreCeiling + static_cast<int>(b.score->currentlevel));
    b.frames(5);
    EXPECT_EQ(b.score->currentScore, once);
}

TEST(ScoreScript, PauseStopsScoreAndClock) {
    Board b;
    b.seconds(3.0);
    b.runner.ispause = true;
    const int score = b.score->currentScore;
    const float clock = b.score->mytimer;
    b.seconds(5.0);
    EXPECT_EQ(b.score->currentScore, score);
    EXPECT_EQ(b.score->mytimer, clock);
}

TEST(ScoreScript, AHitStopsTheClockForGoodButARevivedRunScoresAgain) {
    Board b;
    b.seconds(5.0);
    b.runner.isAlive = false;
    b.seconds(3.0);
    const float clock = b.score->mytimer;
    b.runner.isAlive = true;
    const int score = b.score->currentScore;
    // A running clock would go from about 5 to 45 seconds and pass the level-up due at 30, so a
    // level still at 2 confirms that it stands still.
    b.seconds(40.0);
    EXPECT_EQ(b.score->mytimer, clock) << "the clock does not restart";
    EXPECT_GT(b.score->currentScore, score);
    EXPECT_EQ(b.score->currentlevel, 2.0f) << "no level-up without the clock";
}

TEST(ScoreScript, AtTopSpeedEachFrameRaisesOneLevel) {
    Board b;
    b.frames(1);
    // With the speed already at its maximum, a level-up that is due stays due, so three frames
    // give three levels.
    b.runner.speed = b.runner.maxspeed;
    b.score->mytimer = b.score->currentTimeLimit;  // a level-up is due
    const float level = b.score->currentlevel;
    b.frames(3);
    EXPECT_EQ(b.score->currentlevel, level + 3);
}

}  // namespace
