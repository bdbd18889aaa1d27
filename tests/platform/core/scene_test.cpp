// Scene loads (by name, by build index, asynchronously), persistent objects and class-wide instances.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/single_instance.h"
#include "platform/core/support/journal.h"

namespace kv::test {
namespace {

// Three scenes, each with one root object named after it; "Launch" is active.
struct Scenes : ::testing::Test {
    // gtest builds the fixture anew for each test, so each one starts with its own engine, an
    // empty log capture and a cleared journal.
    World world;
    void SetUp() override {
        // Build indexes follow the order of registration: Launch 0, Menu 1, Game 2. The load cases
        // rely on these numbers. The builder can keep the bare pointer because string literals
        // live as long as the program.
        for (const char* name : {"Launch", "Menu", "Game"})
            world.engine.registerScene(name,
                                       [name](Scene& s) { s.createObject(std::string(name) + " root"); });
        // Outside a frame this load takes effect at once, so active() has a scene to name before
        // any frame has run.
        world.engine.loadSceneNow("Launch");
    }
    std::string active() const { return world.engine.activeScene()->name(); }
};

struct LoadCase {
    const char* name;
    // Issues the request and tells whether it was accepted; the async case turns a null handle
    // into false.
    std::function<bool(Engine&)> request;
    bool accepted;
    const char* activeAfter;
    int buildIndexAfter;
    // Null means the log must stay empty; otherwise exactly one error line must contain this text.
    const char* errorMentions;
};

// Scenes already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SceneLoads : public Scenes, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SceneLoads, ReplaceTheActiveSceneAtEndOfFrameOrStay) {
    const LoadCase& c = GetParam();
    // Taken before the request because a Ref turns false once its object is destroyed. In the
    // reload case this is what tells a rebuilt scene from an untouched one, as name and index stay
    // Launch and 0.
    Ref<GameObject> launchRoot = world.engine.find("Launch root");
    ASSERT_TRUE(launchRoot);
    EXPECT_EQ(c.request(world.engine), c.accepted);
    EXPECT_EQ(active(), "Launch") << "nothing changes before the end of the frame";
    world.frames(1);
    EXPECT_EQ(active(), c.activeAfter);
    EXPECT_EQ(world.engine.activeScene()->buildIndex(), c.buildIndexAfter);
    EXPECT_EQ(static_cast<bool>(launchRoot), !c.accepted) << "the old scene's objects go with it";
    if (c.errorMentions) {
        // ASSERT ends the test on a wrong count, so lines()[0] is not read from an empty list.
        ASSERT_EQ(world.logs.lines().size(), 1u);
        EXPECT_EQ(world.logs.lines()[0].level, log::Level::Error);
        EXPECT_THAT(world.logs.lines()[0].text, ::testing::HasSubstr(c.errorMentions));
    } else {
        EXPECT_TRUE(world.logs.lines().empty());
    }
}

// Indexes run from 0 to 2, so 3 is the first past the end. In LastRequestOfTheFrameWins the &&
// issues both requests because the first returns true; the frame then ends in Game, index 2, not
// in Menu.
const LoadCase kLoadCases[] = {
    {"ByName", [](Engine& e) { return e.loadScene("Game"); }, true, "Game", 2, nullptr},
    {"ByBuildIndex", [](Engine& e) { return e.loadScene(1); }, true, "Menu", 1, nullptr},
    {"ReloadOfTheActiveScene", [](Engine& e) { return e.loadScene("Launch"); }, true, "Launch", 0, nullptr},
    {"LastRequestOfTheFrameWins", [](Engine& e) { return e.loadScene("Menu") && e.loadScene("Game"); }, true,
     "Game", 2, nullptr},
    {"UnknownName", [](Engine& e) { return e.loadScene("Nowhere"); }, false, "Launch", 0, "'Nowhere'"},
    {"IndexPastTheEnd", [](Engine& e) { return e.loadScene(3); }, false, "Launch", 0, "build index 3"},
    {"NegativeIndex", [](Engine& e) { return e.loadScene(-1); }, false, "Launch", 0, "build index -1"},
    {"UnknownNameAsync", [](Engine& e) { return e.loadSceneAsync("Nowhere") != nullptr; }, false, "Launch", 0,
     "'Nowhere'"},
    {"UnknownNameNow", [](Engine& e) { return e.loadSceneNow("Nowhere"); }, false, "Launch", 0, "'Nowhere'"},
};

INSTANTIATE_TEST_SUITE_P(Engine, SceneLoads, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scenes, RegistryNamesScenesByBuildIndex) {
    EXPECT_EQ(world.engine.sceneCount(), 3);
    EXPECT_EQ(world.engine.sceneNameAt(2), "Game");
    // An index past the end gives an empty name rather than a failure.
    EXPECT_EQ(world.engine.sceneNameAt(3), "");
    EXPECT_TRUE(world.engine.hasScene("Menu"));
    EXPECT_FALSE(world.engine.hasScene("menu"));
}

TEST_F(Scenes, AsyncLoadHeldBackReadsNinetyPercentUntilReleased) {
    std::shared_ptr<AsyncLoad> load = world.engine.loadSceneAsync("Game");
    ASSERT_TRUE(load);
    // Has to be cleared before the first frame runs, since a load that is not held finishes at the
    // end of that frame.
    load->allowSceneActivation = false;
    EXPECT_EQ(load->progress(), 0.0f);
    // Several frames show that the hold lasts until it is released and is not just a delay of one
    // frame.
    for (int frame = 1; frame <= 3; ++frame) {
        world.frames(1);
        EXPECT_FLOAT_EQ(load->progress(), 0.9f) << "frame " << frame;
        EXPECT_FALSE(load->isDone());
        EXPECT_EQ(active(), "Launch");
    }
    load->allowSceneActivation = true;
    world.frames(1);
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(active(), "Game");
    world.frames(2);
    EXPECT_EQ(active(), "Game") << "a finished load does not run again";
    EXPECT_NE(world.engine.find("Game root"), nullptr);
}

TEST_F(Scenes, AsyncLoadNotHeldIsDoneAtTheEndOfItsFirstFrame) {
    std::shared_ptr<AsyncLoad> load = world.engine.loadSceneAsync("Menu");
    ASSERT_TRUE(load);
    world.frames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(active(), "Menu");
}

TEST_F(Scenes, LoadNowInsideAFrameWaitsForTheEndOfTheFrame) {
    // Replacing the scene under a running Update would free the component that is running.
    std::string activeRightAfter;
    world.engine.registerScene("Trigger", [&](Scene& s) {
        s.createObject("t")->addComponent<Probe>("t", 0)->onUpdate = [&](Probe& p) {
            // If the request were refused, activeRightAfter would stay unset and the check for
            // "Trigger" would fail.
            if (!p.engine().loadSceneNow("Game")) return;
            activeRightAfter = p.engine().activeScene()->name();
            p.value = 1;  // still alive here
        };
    });
    // No frame is running here, so this load happens at once and the probe gets its Update in the
    // next frame. The same call made inside that Update has to wait.
    world.engine.loadSceneNow("Trigger");
    world.frames(1);
    EXPECT_EQ(activeRightAfter, "Trigger");
    EXPECT_EQ(active(), "Game");
}

// ---- persistent objects --------------------------------------------------------------------

Routine tickEveryFrame(int& ticks) {
    // Counts once before the first co_await, so starting the routine already gives 1 and each
    // later frame adds 1. It holds a reference, so the counter must outlive the last resume.
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

TEST_F(Scenes, PersistentObjectsSurviveLoadsWithTheirRoutinesAndCalls) {
    int ticks = 0, calls = 0;
    world.engine.registerScene("Boot", [&](Scene& s) {
        GameObject* keeper = s.createObject("Keeper");
        keeper->setTag("Keeper");
        s.createObject("Keeper child", keeper);
        Probe* p = keeper->addComponent<Probe>("k", kOnDestroy);
        // The hook is set after addComponent has returned, so the test relies on Awake not running
        // until the builder is done.
        p->onAwake = [&](Probe& self) {
            // Moves the whole tree under the keeper, so "Keeper child" changes scene without a
            // call of its own. "Boot root" stays behind and goes with the next load.
            self.engine().dontDestroyOnLoad(&self.gameObject());
            self.startRoutine(tickEveryFrame(ticks));
            // Delay and interval equal the default frame length of World::frames, so one call
            // falls due in each frame.
            self.invokeRepeating("Count", 0.02f, 0.02f, [&] { ++calls; });
        };
        s.createObject("Boot root");
    });
    world.engine.loadSceneNow("Boot");
    Ref<GameObject> keeper = world.engine.find("Keeper");
    Ref<GameObject> child = world.engine.find("Keeper child");
    ASSERT_TRUE(keeper && child);
    EXPECT_EQ(&keeper->scene(), &world.engine.persistentScene());
    EXPECT_EQ(&child->scene(), &world.engine.persistentScene());

    // Each round is one accepted load and one frame. Menu comes twice so that the keeper also
    // lives through a return to a scene seen before.
    for (const char* next : {"Menu", "Game", "Menu"}) {
        world.engine.loadScene(next);
        world.frames(1);
    }
    EXPECT_EQ(active(), "Menu");
    EXPECT_TRUE(keeper && child);
    EXPECT_EQ(world.engine.find("Boot root"), nullptr);
    EXPECT_EQ(world.engine.findWithTag("Keeper"), keeper.get());
    EXPECT_EQ(child->transform().parent(), &keeper->transform());
    world.frames(2);
    // One tick from starting the routine plus one for each of the five frames, three with a load
    // and two without. The repeating call has no run at the start, so it reaches only 5.
    EXPECT_EQ(ticks, 1 + 5);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "k.OnDestroy"), 0)
        << "nothing of the keeper was destroyed";
}

TEST_F(Scenes, ObjectsFollowTheSceneOfTheirRootWhenALoadComes) {
    GameObject* keeper = world.engine.createObject("Keeper");
    world.engine.dontDestroyOnLoad(keeper);
    GameObject* doomedRoot = world.engine.createObject("Scene root");
    // A scene object hung under the keeper survives; a persistent one hung under a scene object goes.
    Ref<GameObject> adopted = world.engine.createObject("Adopted");
    adopted->transform().setParent(&keeper->transform());
    adopted->addComponent<Probe>("adopted", kOnDestroy);
    GameObject* lent = world.engine.createObject("Lent");
    world.engine.dontDestroyOnLoad(lent);
    // The raw pointer dangles once the load has destroyed the object; the Ref can still be asked.
    Ref<GameObject> lentRef = lent;
    lent->transform().setParent(&doomedRoot->transform());
    lent->addComponent<Probe>("lent", kOnDestroy);

    world.engine.loadScene("Menu");
    // The load replaces the scene at the end of the first frame. The second frame adds the "#2"
    // marker, which pins lent.OnDestroy to frame 1. An "adopted.OnDestroy" would also break the
    // exact list.
    world.frames(2);
    ASSERT_TRUE(adopted);
    EXPECT_EQ(&adopted->scene(), &world.engine.persistentScene());
    EXPECT_EQ(adopted->transform().parent(), &keeper->transform());
    EXPECT_FALSE(lentRef);
    EXPECT_THAT(journal, ::testing::ElementsAre("#1", "lent.OnDestroy", "#2"));
    // A second load shows that the adopted object now belongs to the persistent scene for good and
    // was not merely spared once.
    world.engine.loadScene("Game");
    world.frames(1);
    EXPECT_TRUE(adopted);
}

// ---- class-wide instances ------------------------------------------------------------------

class Single : public Component {
  public:
    // Static, so the slot and the counter are shared by every engine and test in the process.
    // Tests set made back to 0 before they load, or the serial numbers would carry on from the
    // test before.
    static inline InstanceSlot<Single> slot;
    static inline int made = 0;
    InstancePolicy policy;
    bool persistent;
    int serial = 0;
    Single(InstancePolicy policy, bool persistent) : policy(policy), persistent(persistent) {}
    void Awake() override {
        // Counted before the claim, so a copy that is refused still uses up a number and serial
        // gives the order of waking.
        serial = ++made;
        // claim is true only for the copy that becomes the instance; the && keeps a refused copy
        // bound to its scene.
        if (slot.claim(this, policy) && persistent) engine().dontDestroyOnLoad(&gameObject());
    }
    // Refused copies come through here too. Passing this lets the slot ignore them and empty
    // itself only for its holder.
    void OnDestroy() override { slot.release(this); }
};

struct SlotCase {
    const char* name;
    InstancePolicy policy;
    bool persistent;
    // The serial of the copy in the slot, not a count: 3 means the copy made by the third load
    // holds it.
    int holderAfterThreeLoads;
    int aliveAfterThreeLoads;
};

class InstanceSlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(InstanceSlots, KeepTheRightCopyAcrossLoads) {
    const SlotCase& c = GetParam();
    World world;
    Single::made = 0;
    world.engine.registerScene(
        "S", [&](Scene& s) { s.createObject("single")->addComponent<Single>(c.policy, c.persistent); });
    // The first load is immediate and makes copy 1; the two in the loop each need a frame to take
    // effect and make copies 2 and 3.
    world.engine.loadSceneNow("S");
    for (int load = 2; load <= 3; ++load) {
        world.engine.loadScene("S");
        world.frames(1);
    }
    ASSERT_TRUE(Single::slot);
    EXPECT_EQ(Single::slot->serial, c.holderAfterThreeLoads);
    EXPECT_EQ(static_cast<int>(world.engine.findObjectsOfType<Single>().size()), c.aliveAfterThreeLoads);
}

// With KeepFirst and persistence, copy 1 stays, copy 2 goes with load 3 and copy 3 is still in its
// scene: holder 1, two alive. With KeepLatest each copy persists as it takes over, so three are
// alive. Without persistence the old copy has left the slot before the new one wakes, so even the
// keep-first policies end with holder 3 and one alive.
const SlotCase kSlotCases[] = {
    {"FirstPersistsLaterCopiesDestroyThemselves", InstancePolicy::KeepFirstDestroyLater, true, 1, 1},
    // A copy that is not the instance is not made persistent, so it goes with the next load.
    {"FirstPersistsLaterCopiesLiveTheirSceneOut", InstancePolicy::KeepFirst, true, 1, 2},
    {"LatestPersistsAndTakesOver", InstancePolicy::KeepLatest, true, 3, 3},
    {"SceneBoundDestroyLaterHandsOverAfterTheFirstGoes", InstancePolicy::KeepFirstDestroyLater, false, 3, 1},
    {"SceneBoundKeepFirstHandsOverAfterTheFirstGoes", InstancePolicy::KeepFirst, false, 3, 1},
    {"SceneBoundLatest", InstancePolicy::KeepLatest, false, 3, 1},
};

INSTANTIATE_TEST_SUITE_P(Engine, InstanceSlots, ::testing::ValuesIn(kSlotCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstanceSlot, SecondCopyInTheSameSceneDestroysItsOwnObjectAtEndOfFrame) {
    World world;
    Single::made = 0;
    // The object created first also claims first, so the second finds the slot taken and marks its
    // own object for destruction.
    world.open("S", [](Scene& s) {
        s.createObject("first")->addComponent<Single>(InstancePolicy::KeepFirstDestroyLater, false);
        s.createObject("second")->addComponent<Single>(InstancePolicy::KeepFirstDestroyLater, false);
    });
    EXPECT_EQ(Single::slot->gameObject().name(), "first");
    Ref<GameObject> second;
    for (GameObject* o : world.engine.activeScene()->rootObjects())
        if (o->name() == "second") second = o;
    ASSERT_TRUE(second) << "destroy waits for the end of the frame";
    EXPECT_TRUE(second->isDestroyPending());
    world.frames(1);
    EXPECT_FALSE(second);
    // The second copy's OnDestroy has called release by now, and the slot still names the first.
    EXPECT_EQ(Single::slot->gameObject().name(), "first");
}

TEST(InstanceSlot, ReadsEmptyOnceItsInstanceIsDestroyed) {
    Single::made = 0;
    {
        // Lives in an inner block so that the engine is torn down before the last check.
        World world;
        world.open("S", [](Scene& s) {
            s.createObject("only")->addComponent<Single>(InstancePolicy::KeepFirst, false);
        });
        ASSERT_TRUE(Single::slot);
        world.engine.destroy(&Single::slot->gameObject());
        EXPECT_TRUE(Single::slot) << "still there until the end of the frame";
        world.frames(1);
        EXPECT_FALSE(Single::slot);
        // An emptied slot can be claimed again, even under KeepFirst.
        world.open("S2", [](Scene& s) {
            s.createObject("again")->addComponent<Single>(InstancePolicy::KeepFirst, false);
        });
        // Without a held slot here, finding it empty after the block would prove nothing about the
        // engine's teardown.
        ASSERT_TRUE(Single::slot);
    }
    EXPECT_FALSE(Single::slot) << "an engine that goes takes its instances with it";
}

}  // namespace
}  // namespace kv::test
