// Trigger contacts: enter, stay and exit on both sides, and exits owed when a side goes away.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/alloc_counter.h"
#include "platform/physics/support/physics_fixture.h"

namespace kv::test {
namespace {

// A static trigger "zone" at the origin and a kinematic sphere "mover" that game code places.
class TriggerScene : public PhysicsFixture {
  protected:
    GameObject* zone = nullptr;
    GameObject* mover = nullptr;
    SphereCollider* moverCollider = nullptr;

    void SetUp() override {
        zone = object("zone", {0, 0, 0});
        box(zone, {2, 2, 2}, true);
        record(zone);
        mover = object("mover", {-5, 0, 0});
        moverCollider = sphere(mover, 0.5f);
        body(mover, true);
        record(mover);
    }

    // One scripted action, then one frame.
    void run(const std::string& action) {
        if (action == "out")
            mover->transform().setPosition({-5, 0, 0});
        else if (action == "in")
            mover->transform().setPosition({0, 0, 0});
        else if (action == "far side")
            mover->transform().setPosition({5, 0, 0});
        else if (action == "hide mover")
            mover->setActive(false);
        else if (action == "show mover")
            mover->setActive(true);
        else if (action == "destroy mover")
            engine.destroy(mover);
        else if (action == "hide zone")
            zone->setActive(false);
        else if (action == "show zone")
            zone->setActive(true);
        else if (action == "move zone away")
            zone->transform().setPosition({20, 0, 0});
        else if (action == "destroy zone")
            engine.destroy(zone);
        else if (action == "disable mover collider")
            moverCollider->setEnabled(false);
        else if (action == "enable mover collider")
            moverCollider->setEnabled(true);
        else if (action == "make mover static")
            mover->getComponent<Rigidbody>()->setEnabled(false);
        else if (action != "wait")
            FAIL() << "unknown action " << action;
        step();
    }
};

struct TriggerCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> script;  // action, contacts heard in that frame
};

class TriggerSequences : public TriggerScene, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerSequences, HeardInOrder) {
    const TriggerCase& c = GetParam();
    step();
    ASSERT_EQ(takeLog(), "");
    for (const auto& [action, heard] : c.script) {
        run(action);
        EXPECT_EQ(takeLog(), heard) << c.name << ", after '" << action << "'";
    }
}

const std::string kEnter = "zone enter mover, mover enter zone";
const std::string kStay = "zone stay mover, mover stay zone";
const std::string kExit = "zone exit mover, mover exit zone";

INSTANTIATE_TEST_SUITE_P(
    Triggers, TriggerSequences,
    ::testing::Values(
        TriggerCase{"enter stay exit",
                    {{"in", kEnter}, {"wait", kStay}, {"wait", kStay}, {"far side", kExit}, {"wait", ""}}},
        TriggerCase{"back out the way it came", {{"in", kEnter}, {"out", kExit}}},
        // The hidden side hears nothing; the side still there is told it left.
        TriggerCase{"deactivate mover while inside",
                    {{"in", kEnter}, {"hide mover", "zone exit mover"}, {"wait", ""}}},
        TriggerCase{
            "reactivated inside enters again",
            {{"in", kEnter}, {"hide mover", "zone exit mover"}, {"show mover", kEnter}, {"wait", kStay}}},
        // Destruction waits for the end of the frame: the step before it still counts, but the
        // doomed side hears no more.
        TriggerCase{"destroy mover while inside",
                    {{"in", kEnter}, {"destroy mover", "zone stay mover, zone exit mover"}, {"wait", ""}}},
        TriggerCase{"deactivate zone while inside",
                    {{"in", kEnter}, {"hide zone", "mover exit zone"}, {"wait", ""}}},
        // A hidden collider leaves the physics world for good measure; back, it is where its
        // transform says, with what it overlaps there.
        TriggerCase{"zone shown again over a mover at rest enters again",
                    {{"in", kEnter},
                     {"hide zone", "mover exit zone"},
                     {"wait", ""},
                     {"show zone", kEnter},
                     {"wait", kStay}}},
        TriggerCase{"zone moved while hidden comes back where it was put",
                    {{"in", kEnter},
                     {"hide zone", "mover exit zone"},
                     {"move zone away", ""},
                     {"show zone", ""},
                     {"out", ""}}},
        TriggerCase{"destroy zone while inside",
                    {{"in", kEnter}, {"destroy zone", "mover stay zone, mover exit zone"}, {"wait", ""}}},
        // Only the collider goes: its object is still active and hears the exit as well.
        TriggerCase{"disable the collider while inside",
                    {{"in", kEnter}, {"disable mover collider", kExit}, {"enable mover collider", kEnter}}},
        TriggerCase{"hidden outside owes nothing", {{"hide mover", ""}, {"in", ""}, {"show mover", kEnter}}},
        // Two static colliders never meet.
        TriggerCase{"static and static never",
                    {{"make mover static", ""}, {"in", ""}, {"wait", ""}, {"out", ""}}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A coin hides itself in its own enter callback; the collector still hears the enter, and the exit after it.
class HideOnEnter : public Component {
  public:
    void OnTriggerEnter(Collider&) override { gameObject().setActive(false); }
};

TEST_F(TriggerScene, SideHiddenByItsOwnCallbackStillReachesTheOther) {
    zone->addComponent<HideOnEnter>();
    run("in");
    EXPECT_EQ(takeLog(), "zone enter mover, mover enter zone, mover exit zone");
    run("wait");
    EXPECT_EQ(takeLog(), "");
}

// Two colliders of one runner touch the same coin in one step; the coin hides at the first.
TEST_F(TriggerScene, EveryColliderThatTouchedInTheStepHearsIt) {
    zone->addComponent<HideOnEnter>();
    GameObject* hand = object("hand", {-5, 0, 0});
    hand->transform().setParent(&mover->transform());
    hand->transform().setLocalPosition({0.2f, 0, 0});
    sphere(hand, 0.3f, true);
    record(hand);
    run("in");
    const std::string heard = takeLog();
    EXPECT_NE(heard.find("mover enter zone"), std::string::npos) << heard;
    EXPECT_NE(heard.find("hand enter zone"), std::string::npos) << heard;
    EXPECT_NE(heard.find("mover exit zone"), std::string::npos) << heard;
    EXPECT_NE(heard.find("hand exit zone"), std::string::npos) << heard;
}

// Colliders on children of a mover belong to it: they report it and never meet its own colliders.
TEST_F(PhysicsFixture, ChildColliderOfACharacterMoverIsMovingAndIgnoresItsOwner) {
    GameObject* runner = object("runner", {-5, 1, 0});
    auto* cc = runner->addComponent<CharacterController>();
    cc->center = {0, 0, 0};
    record(runner);
    GameObject* body = object("body", {-5, 1, 0});
    body->transform().setParent(&runner->transform());
    box(body, {1, 2, 1}, true);
    record(body);
    GameObject* coin = object("coin", {0, 1, 0});
    sphere(coin, 0.5f, true);
    record(coin);
    step();
    EXPECT_EQ(takeLog(), "");  // the body trigger overlaps its own mover: nothing
    runner->transform().setPosition({0, 1, 0});
    step();
    const std::string heard = takeLog();
    EXPECT_NE(heard.find("body enter coin"), std::string::npos) << heard;
    EXPECT_NE(heard.find("coin enter body"), std::string::npos) << heard;
    EXPECT_NE(heard.find("coin enter runner"), std::string::npos) << heard;
}

// Contacts reach disabled components too, as long as the object is active.
TEST_F(TriggerScene, DisabledComponentsStillHearContacts) {
    zone->getComponent<ContactRecorder>()->setEnabled(false);
    run("in");
    EXPECT_EQ(takeLog(), kEnter);
}

TEST_F(TriggerScene, IgnoredLayersDoNotMeet) {
    mover->setLayer(3);
    world.ignoreLayerCollision(0, 3);
    run("in");
    EXPECT_EQ(takeLog(), "");
    world.ignoreLayerCollision(0, 3, false);
    run("wait");
    EXPECT_EQ(takeLog(), kEnter);
}

TEST_F(TriggerScene, MovedTriggerFollowsItsTransform) {
    run("in");
    takeLog();
    zone->transform().setPosition({0, 10, 0});
    run("wait");
    EXPECT_EQ(takeLog(), kExit);
    zone->transform().setPosition({0, 0, 0});
    run("wait");
    EXPECT_EQ(takeLog(), kEnter);
}

TEST_F(TriggerScene, ResizedTriggerIsPickedUp) {
    mover->transform().setPosition({3, 0, 0});
    run("wait");
    EXPECT_EQ(takeLog(), "");
    zone->getComponent<BoxCollider>()->size = {6, 2, 2};
    run("wait");
    EXPECT_EQ(takeLog(), kEnter);
}

// Handles to destroyed physics objects read as absent and the world steps on.
TEST_F(TriggerScene, DestroyedObjectsReadAsAbsent) {
    Ref<Collider> c = moverCollider;
    Ref<Rigidbody> rb = mover->getComponent<Rigidbody>();
    run("in");
    run("destroy mover");
    EXPECT_FALSE(c);
    EXPECT_FALSE(rb);
    run("wait");
    EXPECT_EQ(world.colliderCount(), 1);
    EXPECT_EQ(world.bodyCount(), 0);
}

class ContactCounter : public Component {
  public:
    int contacts = 0;
    void OnTriggerEnter(Collider&) override { ++contacts; }
    void OnTriggerStay(Collider&) override { ++contacts; }
    void OnTriggerExit(Collider&) override { ++contacts; }
};

// Steady state: many triggers, moving kinematic bodies, a mover; no allocation per step.
TEST_F(PhysicsFixture, SteadyStepsDoNotAllocate) {
    for (int i = 0; i < 100; ++i)
        box(object("zone", {float(i % 10) * 3.0f, 0, float(i / 10) * 3.0f}), {1, 1, 1}, true);
    std::vector<GameObject*> movers;
    for (int i = 0; i < 10; ++i) {
        GameObject* o = object("mover", {float(i) * 3.0f, 0, 0});
        sphere(o, 0.6f);
        body(o, true);
        o->addComponent<ContactCounter>();
        movers.push_back(o);
    }
    GameObject* runner = object("runner", {0, 1, 0});
    auto* cc = runner->addComponent<CharacterController>();
    GameObject* ground = object("ground", {0, -0.5f, 0});
    box(ground, {200, 1, 200});
    auto frame = [&](int i) {
        for (size_t k = 0; k < movers.size(); ++k)
            movers[k]->getComponent<Rigidbody>()->movePosition({float(k) * 3.0f, 0, float(i % 100) * 0.3f});
        cc->Move({0, -0.1f, 0.05f});
        step();
    };
    for (int i = 0; i < 200; ++i) frame(i);
    const uint64_t before = heapAllocations();
    for (int i = 200; i < 400; ++i) frame(i);
    EXPECT_EQ(heapAllocations() - before, 0u);
    int heard = 0;
    for (GameObject* o : movers) heard += o->getComponent<ContactCounter>()->contacts;
    EXPECT_GT(heard, 0);
}

// A scene change takes every collider with it; only survivors are told what left.
TEST_F(PhysicsFixture, SceneChangeEndsContactsWithSurvivorsOnly) {
    engine.registerScene("Lot", [this](Scene&) {
        GameObject* zone = object("zone", {0, 0, 0});
        box(zone, {2, 2, 2}, true);
        record(zone);
        GameObject* car = object("car", {0, 0, 0});
        sphere(car, 0.5f);
        body(car, true);
        record(car);
    });
    engine.registerScene("Empty", [](Scene&) {});
    ASSERT_TRUE(engine.loadSceneNow("Lot"));
    GameObject* keeper = object("keeper", {0.5f, 0, 0});
    sphere(keeper, 0.3f);
    body(keeper, true);
    record(keeper);
    engine.dontDestroyOnLoad(keeper);
    step();
    EXPECT_EQ(takeLog(), "zone enter car, car enter zone, zone enter keeper, keeper enter zone");
    ASSERT_TRUE(engine.loadSceneNow("Empty"));
    EXPECT_EQ(takeLog(), "keeper exit zone");
    step();
    EXPECT_EQ(takeLog(), "");
    EXPECT_EQ(world.colliderCount(), 1);
}

// Overlap of every shape pairing a trigger can meet, near the edge of touching.
struct ShapePair {
    const char* name;
    ColliderShape a, b;
    glm::vec3 offset;       // b's position; a sits at the origin
    glm::vec3 turnDegrees;  // b's rotation
    bool overlap;
};

class TriggerShapes : public PhysicsFixture, public ::testing::WithParamInterface<ShapePair> {
  protected:
    Collider* make(GameObject* o, ColliderShape s, bool trigger) {
        Collider* c = nullptr;
        if (s == ColliderShape::Box) c = box(o, {2, 2, 2}, trigger);  // half extent 1
        if (s == ColliderShape::Sphere) c = sphere(o, 1.0f, trigger);
        if (s == ColliderShape::Capsule) {
            auto* cap = o->addComponent<CapsuleCollider>();
            cap->radius = 0.5f;
            cap->height = 3.0f;  // along y: reaches 1.5 up and down
            cap->isTrigger = trigger;
            c = cap;
        }
        return c;
    }
};

TEST_P(TriggerShapes, OverlapDecidesEnter) {
    const ShapePair& c = GetParam();
    GameObject* a = object("a", {0, 0, 0});
    make(a, c.a, true);
    record(a);
    GameObject* b = object("b", c.offset);
    b->transform().setEulerAngles(c.turnDegrees);
    make(b, c.b, false);
    body(b, true);
    step();
    EXPECT_EQ(takeLog().find("a enter b") != std::string::npos, c.overlap) << c.name;
}

using S = ColliderShape;
INSTANTIATE_TEST_SUITE_P(
    Triggers, TriggerShapes,
    ::testing::Values(
        ShapePair{"box box apart", S::Box, S::Box, {2.05f, 0, 0}, {0, 0, 0}, false},
        ShapePair{"box box overlapping", S::Box, S::Box, {1.95f, 0, 0}, {0, 0, 0}, true},
        // Turned 45 degrees its corner reaches 1.414 from its centre.
        ShapePair{"box box turned corner in", S::Box, S::Box, {2.35f, 0, 0}, {0, 45, 0}, true},
        ShapePair{"box box turned corner out", S::Box, S::Box, {2.45f, 0, 0}, {0, 45, 0}, false},
        // Turned about Z, its flat side faces the other's corner across the diagonal.
        ShapePair{"box box face to corner out", S::Box, S::Box, {1.9f, 1.9f, 0}, {0, 0, 45}, false},
        ShapePair{"box box face to corner in", S::Box, S::Box, {1.6f, 1.6f, 0}, {0, 0, 45}, true},
        ShapePair{"sphere sphere in", S::Sphere, S::Sphere, {1.95f, 0, 0}, {0, 0, 0}, true},
        ShapePair{"sphere sphere out", S::Sphere, S::Sphere, {2.05f, 0, 0}, {0, 0, 0}, false},
        ShapePair{"box sphere near corner out", S::Box, S::Sphere, {1.75f, 1.75f, 0}, {0, 0, 0}, false},
        ShapePair{"box sphere near corner in", S::Box, S::Sphere, {1.6f, 1.6f, 0}, {0, 0, 0}, true},
        ShapePair{"sphere box face in", S::Sphere, S::Box, {1.95f, 0, 0}, {0, 0, 0}, true},
        ShapePair{"box capsule above out", S::Box, S::Capsule, {0, 2.55f, 0}, {0, 0, 0}, false},
        ShapePair{"box capsule above in", S::Box, S::Capsule, {0, 2.45f, 0}, {0, 0, 0}, true},
        ShapePair{"box capsule lying down in", S::Box, S::Capsule, {0, 0, 2.45f}, {90, 0, 0}, true},
        ShapePair{"box capsule lying down out", S::Box, S::Capsule, {0, 0, 2.55f}, {90, 0, 0}, false},
        ShapePair{"capsule sphere side out", S::Capsule, S::Sphere, {1.55f, 1.0f, 0}, {0, 0, 0}, false},
        ShapePair{"capsule sphere side in", S::Capsule, S::Sphere, {1.45f, 1.0f, 0}, {0, 0, 0}, true}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
}  // namespace kv::test
