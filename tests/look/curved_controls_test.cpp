// The drifting world bend: picks, drift, pause, the chosen character, materials and camera.
#include <set>

#include <gtest/gtest.h>

#include "look/CurvedControls.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/material.h"
#include "runner/PlayerMovement.h"

namespace {

// Frames of 1/8 s: exact in binary, so the drift arithmetic can be checked exactly.
constexpr double kStep = 0.125;

// Drives CurvedControls frame by frame and checks the chain it keeps up: a clock picks bend
// targets, Offset drifts towards them, and the result goes into the materials' _QOffset while the
// camera depth is held. CurveScene stores the chosen character, builds two runners, a camera and
// two materials, and loads the scene. Tests then call frames(), which steps by kStep, and between
// frames they change a runner, the time scale or a field. They read the outcome from the
// component's public fields, the materials and the camera.
struct CurveScene {
    kv::Engine engine;
    kv::GameObject* jan = nullptr;
    kv::GameObject* avni = nullptr;
    kv::GameObject* cam = nullptr;
    CurvedControls* curve = nullptr;
    std::vector<kv::MaterialPtr> mats{kv::makeMaterial(glm::vec4(1.0f), kv::Shader::World),
                                      kv::makeMaterial(glm::vec4(1.0f), kv::Shader::WorldUnlit)};

    // `setup` sets the component's fields before its scene starts.
    explicit CurveScene(int chosen = 0, uint64_t seed = 1, std::function<void(CurvedControls&)> setup = {})
        : engine(kv::EngineConfig{.headless = true, .seed = seed}) {
        // Written before the scene loads, so the choice is there whenever the component reads it
        // during start-up.
        kv::PrefsStore::of(engine).setInt("Player", chosen);
        engine.registerScene("Game", [&](kv::Scene& s) {
            jan = s.createObject("Jan");
            jan->addComponent<PlayerMovement>();
            avni = s.createObject("Avni");
            avni->addComponent<PlayerMovement>();
            cam = s.createObject("Main Camera");
            // The depth 3 is away from the -20 the component holds, and x and y have values of
            // their own, so a test can tell which coordinates were written.
            cam->transform().setPosition({1.0f, 2.0f, 3.0f});
            curve = s.createObject("CurvedWorld")->addComponent<CurvedControls>();
            curve->Mats = mats;
            curve->cam = cam;
            curve->janGameObject = jan;
            curve->AvniGameObject = avni;
            // Runs last in the scene function, so it can override the wiring above, and before the
            // first frame, so Start sees its values.
            if (setup) setup(*curve);
        });
        engine.loadSceneNow("Game");
    }
    PlayerMovement& runner(kv::GameObject* who) { return *who->getComponent<PlayerMovement>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kStep);
    }
    // Where the bend is heading; `Offset` is where it has got to.
    glm::vec2 target() const { return {curve->offsetx, curve->offsety}; }
};

TEST(CurvedControls, FirstPickComesAtOnceAndIsNeverStraight) {
    std::set<float> sides;
    // Fixed seeds make the outcome repeatable. With two even sides, forty independent picks all
    // falling on one side would have a chance of about 2 in 2^40.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        CurveScene s(0, seed, [](CurvedControls& c) { c.newcurvetime = 5.0f; });
        s.frames(1);
        EXPECT_NE(s.curve->currentBend(), 0) << "seed " << seed;
        EXPECT_EQ(s.curve->offsety, -10.0f);
        sides.insert(s.curve->offsetx);
        // The next pick is due 15 s after this one: 5 + 15 = 20.
        EXPECT_EQ(s.curve->newcurvetime, 20.0f);
        EXPECT_EQ(s.curve->currentcurvetime, 5.0f) << "the clock is set back to the pick time";
    }
    EXPECT_EQ(sides, (std::set<float>{-20.0f, 20.0f})) << "both sides come up over the seeds";
}

TEST(CurvedControls, PicksComeEveryFifteenSecondsAndNeverRepeat) {
    CurveScene s(0, 7, [](CurvedControls& c) { c.newcurvetime = 2.0f; });
    std::vector<int> pickFrames;
    // Taken before the first frame, so the first pick too is compared with the bend the component
    // starts with.
    int last = s.curve->currentBend();
    float lastNew = s.curve->newcurvetime;
    // One pick in frame 1 and six more at intervals of 120 frames, so the last falls in frame 721,
    // the final one of the loop.
    for (int frame = 1; frame <= 120 * 6 + 1; ++frame) {
        s.frames(1);
        // A pick is noticed by the pick time moving on. Watching currentBend() instead would miss
        // a pick that repeated the last bend, which is what this test looks for.
        if (s.curve->newcurvetime != lastNew) {
            pickFrames.push_back(frame);
            EXPECT_NE(s.curve->currentBend(), last) << "frame " << frame;
            EXPECT_EQ(s.target(), CurvedControls::kBends[s.curve->currentBend()]);
            last = s.curve->currentBend();
            lastNew = s.curve->newcurvetime;
        }
    }
    // 15 s is 120 frames of 1/8 s.
    EXPECT_EQ(pickFrames, (std::vector<int>{1, 121, 241, 361, 481, 601, 721}));
}

TEST(CurvedControls, OffsetDriftsAtOneUnitPerSecond) {
    CurveScene s(0, 1, [](CurvedControls& c) {
        c.Offset = {20.0f, -10.0f};
        c.offsetx = 0.0f;
        c.offsety = 0.0f;
        c.currentcurvetime = 5.0f;
        // The clock stands at 5, so the next pick is 15 s or 120 frames away.
        c.newcurvetime = 20.0f;
    });
    // In 10 s each coordinate covers 10 units: y goes from -10 to 0 and x from 20 to 10.
    s.frames(80);  // 10 s
    EXPECT_EQ(s.curve->Offset.y, 0.0f) << "y has arrived";
    EXPECT_EQ(s.curve->Offset.x, 10.0f);
    s.frames(40);  // 15 s: the next pick
    // 20 - 120 * 0.125 = 5: a pick replaces the target and leaves Offset where it is, so the bend
    // never jumps.
    EXPECT_EQ(s.curve->Offset.x, 5.0f) << "x is still on its way when the pick comes";
    EXPECT_EQ(s.curve->Offset.y, 0.0f);
    EXPECT_NE(s.target(), glm::vec2(0.0f));
}

TEST(CurvedControls, SettlesWithinOneStepOfItsTarget) {
    CurveScene s(0, 1, [](CurvedControls& c) {
        // Both starts lie closer to their target than one step of 0.125 and are no multiple of it.
        // The bound allows a fixed step that passes the target and returns (0.05, -0.075, 0.05) as
        // well as one that stops on it.
        c.Offset = {0.05f, -9.96f};
        c.offsetx = 0.0f;
        c.offsety = -10.0f;
        c.newcurvetime = 1000.0f;
    });
    for (int i = 0; i < 50; ++i) {
        s.frames(1);
        EXPECT_LE(std::abs(s.curve->Offset.x - 0.0f), kStep);
        EXPECT_LE(std::abs(s.curve->Offset.y + 10.0f), kStep);
    }
}

TEST(CurvedControls, StartAppliesTheOffsetAndHoldsTheCamera) {
    CurveScene s(0, 1, [](CurvedControls& c) {
        c.Offset = {3.0f, -4.0f};
        c.newcurvetime = 1000.0f;
    });
    s.runner(s.jan).ispause = true;  // Start applies even so
    s.frames(1);
    // The paused runner keeps the drift from stepping in this frame, so 3 and -4 can be compared
    // exactly.
    for (const auto& m : s.mats) EXPECT_EQ(m->getVector("_QOffset"), glm::vec4(3.0f, -4.0f, 0.0f, 0.0f));
    EXPECT_EQ(s.cam->transform().position(), glm::vec3(1.0f, 2.0f, -20.0f));
}

TEST(CurvedControls, EveryGuiPassRewritesTheMaterialsAndTheCameraDepth) {
    CurveScene s(0, 1, [](CurvedControls& c) { c.newcurvetime = 1000.0f; });
    s.frames(1);
    // Material and camera are spoiled between two frames, so the right values afterwards must have
    // been written during the second frame and not left over from Start.
    s.mats[1]->setVector("_QOffset", {99, 99, 99, 99});
    s.cam->transform().setPosition({5.0f, 6.0f, 40.0f});
    s.frames(1);
    const glm::vec2 o = s.curve->Offset;
    EXPECT_EQ(s.mats[1]->getVector("_QOffset"), glm::vec4(o.x, o.y, 0.0f, 0.0f));
    // Just z is forced back; x and y keep what the test set.
    EXPECT_EQ(s.cam->transform().position(), glm::vec3(5.0f, 6.0f, -20.0f));
}

// `name` also becomes part of the test's name, so it may hold letters, digits and underscores
// only. `stop` runs between frames on a scene that has already started.
struct StopCase {
    const char* name;
    std::function<void(CurveScene&)> stop;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StopCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class CurvedControlsStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(CurvedControlsStops, NothingMovesAndTheCameraIsLeftAlone) {
    CurveScene s(0, 1, [](CurvedControls& c) {
        c.Offset = {4.0f, -2.0f};
        c.offsetx = 20.0f;
        c.offsety = -10.0f;
        c.newcurvetime = 6.0f;
    });
    // One frame first, so that Start is over and its writes cannot be mistaken for movement after
    // the stop.
    s.frames(1);
    GetParam().stop(s);
    const glm::vec2 offset = s.curve->Offset;
    const float clock = s.curve->currentcurvetime, next = s.curve->newcurvetime;
    // Marker values the component would overwrite if it still ran: the camera would go back to -20
    // and _QOffset to Offset.
    s.mats[0]->setVector("_QOffset", {7, 7, 0, 0});
    s.cam->transform().setPosition({0.0f, 0.0f, 12.0f});
    s.frames(200);  // 25 s: well past a pick
    EXPECT_EQ(s.curve->Offset, offset);
    EXPECT_EQ(s.curve->currentcurvetime, clock);
    EXPECT_EQ(s.curve->newcurvetime, next);
    EXPECT_EQ(s.mats[0]->getVector("_QOffset"), glm::vec4(7, 7, 0, 0));
    EXPECT_EQ(s.cam->transform().position().z, 12.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Runner, CurvedControlsStops,
    ::testing::Values(StopCase{"paused", [](CurveScene& s) { s.runner(s.jan).ispause = true; }},
                      StopCase{"dead", [](CurveScene& s) { s.runner(s.jan).isAlive = false; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame time of zero adds nothing to the clock or the drift, but the gui pass still runs and
// puts the camera back. That is the difference from a paused runner, where the depth of 12 stays.
TEST(CurvedControls, FrozenTimeFreezesTheBendButNotTheCameraHold) {
    CurveScene s(0, 1, [](CurvedControls& c) {
        c.offsetx = 20.0f;
        c.newcurvetime = 6.0f;
    });
    s.frames(1);
    s.engine.time().setTimeScale(0.0f);
    const glm::vec2 offset = s.curve->Offset;
    const float clock = s.curve->currentcurvetime;
    s.cam->transform().setPosition({0.0f, 0.0f, 12.0f});
    s.frames(100);
    EXPECT_EQ(s.curve->Offset, offset);
    EXPECT_EQ(s.curve->currentcurvetime, clock);
    EXPECT_EQ(s.cam->transform().position().z, -20.0f);
}

TEST(CurvedControls, TheStoredCharacterIsTheOneThatCounts) {
    struct Case {
        int stored;
        // Just the value 1 selects Avni; other numbers, negative ones included, fall back to Jan.
        bool avni;
    } cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        CurveScene s(c.stored, 1, [](CurvedControls& cc) {
            // The target lies to the right of the starting offset, so x grows in each frame the
            // component runs and stands still if the paused runner is the one it follows.
            cc.offsetx = 20.0f;
            cc.newcurvetime = 1000.0f;
        });
        s.frames(1);
        EXPECT_EQ(s.curve->chosenPlayer(), c.avni ? s.avni : s.jan) << "stored " << c.stored;
        // Pausing the other character changes nothing.
        s.runner(c.avni ? s.jan : s.avni).ispause = true;
        const float x = s.curve->Offset.x;
        s.frames(1);
        EXPECT_GT(s.curve->Offset.x, x) << "stored " << c.stored;
    }
}

TEST(CurvedControls, MissingCollaboratorsAreSkipped) {
    kv::Engine engine;
    engine.registerScene("Bare", [](kv::Scene& s) {
        auto* c = s.createObject("CurvedWorld")->addComponent<CurvedControls>();
        // The null entry comes first, so the component has to step past it to reach the real
        // material; camera and runners are left unset.
        c->Mats = {nullptr, kv::makeMaterial(glm::vec4(1.0f))};
    });
    engine.loadSceneNow("Bare");
    for (int i = 0; i < 10; ++i) engine.runFrame(kStep);
    auto* c = engine.findObjectOfType<CurvedControls>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->chosenPlayer(), nullptr);
    EXPECT_EQ(c->Offset, glm::vec2(0.0f)) << "no runner: no bend step";
}

// The stored choice, read at Start, and the same choice flipped in the middle of a run.
TEST(CurvedControls, ReducedMotionKeepsTheStreetStraight) {
    struct Case {
        const char* name;
        int stored;       // -1: never written
        int flipAtFrame;  // 0: never flipped
        bool flipTo;
        bool straight;  // over the last minute
    } cases[] = {
        {"never written", -1, 0, false, false},
        {"stored off", 0, 0, false, false},
        {"stored on", 1, 0, false, true},
        {"switched on mid-run", 0, 200, true, true},
        {"switched off mid-run", 1, 200, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurveScene s(0, 3, [&](CurvedControls& cc) {
            cc.newcurvetime = 2.0f;
            // Runs while the scene is being built, so Start finds the value. With -1 the key stays
            // absent, a different case from a stored 0.
            if (c.stored >= 0) kv::PrefsStore::of(cc.engine()).setInt("ReducedMotion", c.stored);
        });
        std::set<float> targets;
        bool alwaysStraight = true;
        float lastNew = s.curve->newcurvetime;
        int picks = 0;
        // A minute of run in frames of 1/8 s, after the flip and the 20 s that ease back.
        const int settle = c.flipAtFrame ? c.flipAtFrame + 160 : 0;
        // The largest offset is 20 and the drift is one unit per second, so 160 frames (20 s) are
        // enough to come back to straight. A flip in frame 200 therefore gives 360 frames to
        // settle and 480 more, one minute, to judge.
        for (int frame = 1; frame <= settle + 480; ++frame) {
            if (frame == c.flipAtFrame) s.curve->setReducedMotion(c.flipTo);
            s.frames(1);
            if (s.curve->newcurvetime != lastNew) {
                ++picks;
                lastNew = s.curve->newcurvetime;
            }
            // Picks are counted from the first frame, but targets and materials are judged only
            // after settling, as the bend is still easing back until then.
            if (frame <= settle) continue;
            targets.insert(s.curve->offsetx);
            for (const auto& m : s.mats)
                if (m->getVector("_QOffset") != glm::vec4(0.0f)) alwaysStraight = false;
        }
        EXPECT_EQ(alwaysStraight, c.straight);
        // 480 frames hold the picks of frames 1, 121, 241 and 361, which makes four in the
        // shortest case.
        EXPECT_GE(picks, 4) << "the picks keep their 15 s rhythm either way";
        if (c.straight) {
            EXPECT_EQ(targets, std::set<float>{0.0f});
        } else {
            EXPECT_GT(targets.size(), 1u) << "the bend targets change";
        }
    }
}

}  // namespace
