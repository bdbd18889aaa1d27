// The parking mode's screens and progress, and its loading overlay, in the scene as the game builds
// it over a small folder of levels.
#include <gtest/gtest.h>
#include <climits>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "parking/Car.h"
#include "parking/DummyLoading.h"
#include "parking/GameManager.h"
#include "parking/LevelEntryCheck.h"
#include "parking/LevelManagers.h"
#include "parking/LotGrid.h"
#include "parking/PlayerMovements.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/parking/parking_jam_scene.h"
#include "scenes/parking/support/parking_world.h"

namespace {

using parking::Axis;

// Three one-car lots; level i has its car in row i, so the built template can be told apart.
std::filesystem::path writeLevels() {
    // The process id keeps test runs going on side by side apart, and the counter keeps apart the
    // folders made within one run, so a level spoiled by one test cannot reach another.
    static int serial = 0;
    const std::filesystem::path dir =
        std::filesystem::path(KESTROVA_TEST_TMP) /
        ("parking_gm_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
    std::filesystem::create_directories(dir / "ParkingJamLevels");
    for (int i = 0; i < 3; ++i) {
        parking::Board b{.width = 4, .height = 4};
        parking::BoardCar c;
        c.x = 0;
        c.y = i;
        c.axis = Axis::Horizontal;
        c.facing = 1;
        b.cars = {c};
        // File names count from 1 while rows count from 0, so "Level 1.json" holds the car in row
        // 0. The par of 1 is right for these lots: a single car with a clear way out needs one
        // swipe.
        std::ofstream(dir / "ParkingJamLevels" / ("Level " + std::to_string(i + 1) + ".json"))
            << parking::levelText(levelOf(b, 1));
    }
    return dir;
}

struct Mode : ParkingWorld {
    // `spoil` may change the folder of levels before the scene starts.
    explicit Mode(int storedIndex = -1, int storedNo = -1,
                  const std::function<void(const std::filesystem::path& levels)>& spoil = nullptr) {
        // The order matters. The folder is written and spoiled, and the stored keys are set,
        // before the scene loads, because the level to build is chosen from them then. A negative
        // argument leaves its key unset, which is how a fresh install looks.
        const std::filesystem::path data = writeLevels();
        if (spoil) spoil(data / "ParkingJamLevels");
        engine.resources().setDataDir(data);
        if (storedIndex >= 0) prefs->setInt("ParkingJamlevel", storedIndex);
        if (storedNo >= 0) prefs->setInt("LevelNo", storedNo);
        engine.registerScene("QV_ParkingJam", parking_scene::buildParkingJam);
        engine.loadSceneNow("QV_ParkingJam");
        frames(2);
    }
    GameManager& gm() const { return *GameManager::instance.get(); }
    // Tells which template stands in the lot: the fixture's level index equals the row of its
    // single car, so 0 means the first level. It needs a built lot with at least one car.
    int builtRow() const {
        return LevelManagers::instance->gameObject().getComponent<LotGrid>()->board.cars[0].y;
    }
    std::string levelText() const { return gm().LevelText->text(); }
    // An absent key reads as 0, the same as a stored 0, so a check for 0 cannot tell the two
    // apart.
    int key(const char* name) const { return prefs->getInt(name, 0); }
    static bool shown(const kv::Ref<kv::GameObject>& o) { return o && o->activeInHierarchy(); }
    // The overlay takes every touch while it is up; play starts once it has gone.
    void play() {
        // Hides the overlay by hand instead of waiting out its ten seconds. It may already be
        // gone, hence the check, and it must be out of the way before a scripted swipe can reach a
        // car.
        if (DummyLoading* overlay = engine.findObjectOfType<DummyLoading>())
            overlay->gameObject().setActive(false);
        gm().Activate();
    }
};

TEST(GameManager, AFreshInstallBuildsTheFirstLevelAndShowsOne) {
    Mode mode;
    EXPECT_EQ(mode.gm().totalLevels, 3);
    EXPECT_EQ(mode.builtRow(), 0);
    // The label is the stored count plus one: with nothing stored, 0 shows as "LEVEL 1".
    EXPECT_EQ(mode.levelText(), "LEVEL 1");
    EXPECT_TRUE(Mode::shown(mode.gm().StartScreen));
    EXPECT_FALSE(Mode::shown(mode.gm().InGameScreen));
    EXPECT_TRUE(mode.gm().tutorial->activeSelf());
    EXPECT_FALSE(LevelManagers::instance->ParkingCars[0]->getComponent<Car>()->enabled())
        << "no car moves before its launch";
}

// Level 2 of the fixture's three spoiled in each way a level can fail.
void spoilSecond(const std::filesystem::path& levels, const char* how) {
    const std::filesystem::path file = levels / "Level 2.json";
    parking::Board b{.width = 4, .height = 4};
    b.cars = {car(0, 1, Axis::Horizontal, 2, 1)};
    const std::string what = how;
    if (what == "wrong par") {
        // The lot can be solved in one swipe but claims a par of 2. The file reads well, so the
        // fault shows only when the level is checked.
        std::ofstream(file) << parking::levelText(levelOf(b, 2));
    } else if (what == "no way out") {
        // The row is four cells wide and completely filled: hurdles at 0 and 3 with the car over 1
        // and 2 between them. It cannot move either way.
        std::ofstream(file) << R"({"width": 4, "height": 4, "par": 1, "totalParking": 1,
            "cars": [{"x": 1, "y": 1, "length": 2, "facing": "right"}],
            "hurdles": [{"x": 0, "y": 1}, {"x": 3, "y": 1}]})";
    } else if (what == "touching cars of one paint") {
        // The cars fill columns 0 to 1 and 2 to 3 of one row, so they stand end to end. The par of
        // 2 matches one swipe for each, which leaves their touching as the reason to refuse the
        // level.
        b.cars = {car(0, 1, Axis::Horizontal, 2, 1), car(2, 1, Axis::Horizontal, 2, 1)};
        std::ofstream(file) << parking::levelText(levelOf(b, 2));
    } else if (what == "malformed") {
        std::ofstream(file) << "{\"width\": 4";
    } else {
        std::filesystem::remove(file);
    }
}

TEST(GameManager, ALevelThatCannotBePlayedIsSkippedBehindItsStartScreenWithANotice) {
    struct Case {
        const char* how;
        bool checkedOffTheFrame;  // built and shown first, the verdict taken a moment later
    };
    const Case cases[] = {{"wrong par", true},
                          {"no way out", true},
                          {"touching cars of one paint", true},
                          {"malformed", false},
                          {"missing from the numbering", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The capture is made before the scene, because a file that cannot be read is skipped
        // while the scene loads and its message would otherwise be missed.
        kv::log::Capture log;
        // Index 1 selects the spoiled second level, and the count of 4 is shown as "LEVEL 5". The
        // skip moves the index to 2 and leaves the count alone, so the label must not change.
        Mode mode(1, 4, [&](const std::filesystem::path& levels) { spoilSecond(levels, c.how); });
        EXPECT_EQ(mode.gm().totalLevels, 3) << "a gap does not end the set";
        if (c.checkedOffTheFrame) {
            EXPECT_EQ(mode.builtRow(), 1) << "level 2 stands behind its start screen while it is checked";
            EXPECT_TRUE(mode.gm().entryCheck->pending());
            mode.seconds(LevelEntryCheck::kVerdictSeconds + 0.05);
        }
        EXPECT_EQ(mode.builtRow(), 2) << "on to level 3";
        EXPECT_EQ(mode.key("ParkingJamlevel"), 2);
        EXPECT_EQ(mode.key("LevelNo"), 4) << "the player skipped nothing";
        EXPECT_EQ(mode.levelText(), "LEVEL 5");
        EXPECT_TRUE(Mode::shown(mode.gm().StartScreen));
        EXPECT_TRUE(Mode::shown(mode.gm().SkippedNotice));
        EXPECT_EQ(log.count("skipped a level that cannot be played"), 1);
        EXPECT_TRUE(log.contains("Level 2.json"));
        // Level 3 passes its own check and stays.
        mode.seconds(LevelEntryCheck::kVerdictSeconds + 0.05);
        // Waiting out a second verdict shows that the skip does not run on: level 3 is still built
        // and the number of skipped levels stays at one.
        EXPECT_EQ(mode.builtRow(), 2);
        EXPECT_EQ(mode.gm().levelsSkipped(), 1);
        mode.play();
        EXPECT_FALSE(Mode::shown(mode.gm().SkippedNotice)) << "the notice goes when play starts";
    }
}

TEST(GameManager, ASetThatCannotBePlayedSaysSoWithHome) {
    kv::log::Capture log;
    // "[]" is well-formed JSON but an array rather than a level's object, so all three files are
    // refused and no level is left to fall back on.
    Mode mode(0, 0, [](const std::filesystem::path& levels) {
        for (int n = 1; n <= 3; ++n) std::ofstream(levels / ("Level " + std::to_string(n) + ".json")) << "[]";
    });
    EXPECT_TRUE(mode.gm().unplayable());
    EXPECT_TRUE(Mode::shown(mode.gm().UnplayableScreen));
    EXPECT_FALSE(Mode::shown(mode.gm().StartScreen));
    EXPECT_FALSE(mode.engine.find("GenerateLevels")->transform().childCount() > 0) << "no empty lot";
    mode.gm().Activate();
    EXPECT_FALSE(Mode::shown(mode.gm().InGameScreen));
    EXPECT_TRUE(log.contains("no level of the set (3 files) can be played"));
    bool home = false;
    // The name alone is not enough, as another screen may have its own "Home". The object counts
    // when it is active and sits in a "Panel" directly under "UnplayableScreen".
    mode.engine.forEachObject([&](kv::GameObject& o) {
        const kv::Transform* up = o.transform().parent();
        home = home ||
               (o.name() == "Home" && o.activeInHierarchy() && up && up->gameObject().name() == "Panel" &&
                up->parent() && up->parent()->gameObject().name() == "UnplayableScreen");
    });
    EXPECT_TRUE(home) << "a way home";
}

struct ProgressCase {
    const char* name;
    int index, number;  // stored before
    int builtRow;       // template built after NextLevel
    int indexAfter, numberAfter;
    const char* shown;
};

TEST(GameManager, NextLevelAdvancesBothKeysAndWrapsToNextLevel) {
    // Index and count move separately. From index 2, the last of three, the next index is
    // `nextLevel`, which is 1 and not 0, while the count goes from 6 to 7 and shows "LEVEL 8".
    // With the count held at INT_MAX, the label still shows one more than an int can hold.
    const ProgressCase cases[] = {
        {"within the set", 0, 0, 1, 1, 1, "LEVEL 2"},
        {"from the last template to nextLevel", 2, 6, 1, 1, 7, "LEVEL 8"},
        // A damaged store at the top of the int: the count stops there instead of wrapping negative.
        {"a count at the top of the int", 0, INT_MAX, 1, 1, INT_MAX, "LEVEL 2147483648"},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        Mode mode(c.index, c.number);
        // The table's wrapped row depends on this value, so the test stops here if it differs
        // instead of failing later with a misleading index.
        ASSERT_EQ(mode.gm().nextLevel, 1);
        mode.gm().NextLevel();
        mode.frames(1);
        EXPECT_EQ(mode.builtRow(), c.builtRow);
        EXPECT_EQ(mode.key("ParkingJamlevel"), c.indexAfter);
        EXPECT_EQ(mode.key("LevelNo"), c.numberAfter);
        EXPECT_EQ(mode.levelText(), c.shown);
        EXPECT_TRUE(Mode::shown(mode.gm().InGameScreen)) << "next level goes straight into play";
        EXPECT_TRUE(LevelManagers::instance->ParkingCars[0]->getComponent<Car>()->play);
    }
}

TEST(GameManager, SkipAdvancesRestartKeepsAndBothReturnToTheStartScreen) {
    Mode mode(1, 4);
    mode.gm().Activate();
    mode.gm().tutorial->setActive(false);
    mode.gm().SkipLevel();
    mode.frames(1);
    EXPECT_EQ(mode.key("ParkingJamlevel"), 2);
    EXPECT_EQ(mode.key("LevelNo"), 5);
    EXPECT_EQ(mode.builtRow(), 2);
    EXPECT_TRUE(Mode::shown(mode.gm().StartScreen));
    // The hint is hidden and the time slowed first, so that finding the hint shown and the scale
    // at 1 afterwards can be put down to the restart and not to the state before it.
    mode.gm().tutorial->setActive(false);
    mode.engine.time().setTimeScale(0.8f);
    mode.gm().RestartGame();
    mode.frames(1);
    EXPECT_EQ(mode.key("ParkingJamlevel"), 2);
    EXPECT_EQ(mode.key("LevelNo"), 5);
    EXPECT_EQ(mode.builtRow(), 2);
    EXPECT_TRUE(mode.gm().tutorial->activeSelf()) << "the hint comes back with the rebuilt level";
    EXPECT_FLOAT_EQ(mode.engine.time().timeScale(), 1.0f);
}

TEST(GameManager, AStoredIndexThatNamesNoLevelStartsTheFirstAndSaysSo) {
    kv::log::Capture log;
    // Three levels have indexes 0 to 2, so 7 names none. The index falls back to 0 and is stored
    // again, but the count of 9 is kept and shows as "LEVEL 10".
    Mode mode(7, 9);
    EXPECT_EQ(mode.builtRow(), 0);
    EXPECT_EQ(mode.key("ParkingJamlevel"), 0);
    EXPECT_EQ(mode.levelText(), "LEVEL 10");
    EXPECT_TRUE(log.contains("ParkingJamlevel is 7, which names no level (there are 3)"));
}

TEST(GameManager, ALevelAskingForMoreCarsThanItHasIsNeverWon) {
    Mode mode;
    mode.play();
    LevelManagers& level = *LevelManagers::instance.get();
    level.totalParking = 2;  // the loader refuses such a file; only code can make one
    mode.swipe(0, 1);
    mode.seconds(12.0);
    // The car did drive out and park, so the missing win comes from the count of 1 falling short
    // of the 2 asked for, not from a car that never arrived.
    EXPECT_EQ(level.parkingCount, 1);
    EXPECT_FALSE(level.succeeding());
    EXPECT_FALSE(Mode::shown(mode.gm().levelWinScreen));
}

TEST(GameManager, AWinShowsStarsAgainstParAndKeepsTheBest) {
    Mode mode;
    mode.play();
    mode.swipe(0, 1);
    int frames = 0;
    while (!Mode::shown(mode.gm().levelWinScreen) && frames++ < 1200) mode.frames(1);
    ASSERT_TRUE(Mode::shown(mode.gm().levelWinScreen));
    EXPECT_FALSE(Mode::shown(mode.gm().InGameScreen));
    EXPECT_EQ(mode.gm().levelsWon(), 1);
    // One swipe against a par of 1 earns the full three stars. They are stored under a key
    // numbered from 1 for the first level, although its index is 0.
    EXPECT_EQ(mode.gm().lastStars(), 3);
    EXPECT_EQ(mode.key("ParkingStars 1"), 3);
    EXPECT_FALSE(PlayerMovements::instance->play);
    EXPECT_FALSE(LevelManagers::instance->confettiFx->activeSelf())
        << "the confetti goes as the screen comes";
}

TEST(GameManager, PauseHoldsTheShineAndAPendingWin) {
    Mode mode;
    mode.gm().Activate();
    LevelManagers& level = *LevelManagers::instance.get();
    // Reports a parked car without driving one. The lot asks for one, so this starts the win at
    // once and leaves it pending when the pause comes.
    level.ParkCar();
    ASSERT_TRUE(level.succeeding());
    EXPECT_TRUE(level.confettiFx->activeSelf());
    mode.gm().PauseGame();
    const glm::quat turned = mode.gm().shineImg->transform().localRotation();
    // Five seconds is longer than the 3.1 that bring the win screen once play resumes, so it is
    // the pause that holds it back. The rotation is compared exactly: even one step of turning
    // would fail.
    mode.seconds(5.0);
    EXPECT_EQ(mode.gm().shineImg->transform().localRotation(), turned);
    EXPECT_TRUE(level.succeeding());
    EXPECT_FALSE(Mode::shown(mode.gm().levelWinScreen));
    mode.gm().ResumeGame();
    mode.seconds(3.1);
    EXPECT_TRUE(Mode::shown(mode.gm().levelWinScreen));
    EXPECT_NE(mode.gm().shineImg->transform().localRotation(), turned);
}

TEST(DummyLoading, CountsTenRealSecondsThenHidesOnScaledTime) {
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        Mode mode;
        DummyLoading* overlay = mode.engine.findObjectOfType<DummyLoading>();
        ASSERT_NE(overlay, nullptr) << "shown on entering the mode";
        mode.engine.time().setTimeScale(scale);
        kv::GameObject& object = overlay->gameObject();
        // 660 frames are 11 seconds at 60 a second, just past the ten of the count. At scale 1 the
        // loop ends when the overlay hides itself; at scale 0 it runs out with the overlay still
        // up and the bar full.
        int frames = 0;
        while (object.activeSelf() && frames++ < 660) mode.frames(1);
        EXPECT_EQ(overlay->Progress_Txt->text(), "100%");
        EXPECT_FLOAT_EQ(overlay->FillBar->fillAmount(), 1.0f);
        EXPECT_EQ(object.activeSelf(), scale == 0.0f) << "time stopped holds the self-hide";
        if (scale == 0.0f) {
            mode.engine.time().setTimeScale(1.0f);
            // The count ran on real time but the hide waits on scaled time, which stood still
            // until now. Ten more seconds at scale 1 let it finish.
            mode.seconds(10.1);
            EXPECT_FALSE(object.activeSelf());
        }
        mode.frames(1);
        EXPECT_FLOAT_EQ(overlay->FillBar->fillAmount(), 0.0f) << "hidden, the bar empties";
    }
}

TEST(DummyLoading, AnotherShowingStartsAgainFromNothing) {
    Mode mode;
    DummyLoading& overlay = *mode.engine.findObjectOfType<DummyLoading>();
    mode.seconds(4.0);
    // Four of the ten seconds should bring the count to about 40, so 30 leaves room for a slow
    // start while proving that there is progress to lose.
    EXPECT_GT(overlay.count(), 30);
    overlay.gameObject().setActive(false);
    mode.frames(1);
    EXPECT_FLOAT_EQ(overlay.FillBar->fillAmount(), 0.0f);
    // Four seconds before and eight now pass the ten of a full count, so a count left running from
    // the first showing would have filled the bar by this point.
    mode.seconds(8.0);
    EXPECT_FLOAT_EQ(overlay.FillBar->fillAmount(), 0.0f) << "the old count no longer fills the bar";
    overlay.gameObject().setActive(true);
    mode.frames(1);
    EXPECT_LT(overlay.count(), 2);
    EXPECT_LT(overlay.FillBar->fillAmount(), 0.02f);
    // The second showing lasts its own full ten seconds from the moment it was shown again, with
    // nothing taken off for the first four.
    mode.seconds(10.1);
    EXPECT_FALSE(overlay.gameObject().activeSelf());
}

}  // namespace
