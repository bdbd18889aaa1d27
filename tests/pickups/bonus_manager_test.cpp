// The power-up manager: countdowns and their shared value, stored durations, the character's
// objects, the jetpack's flight and landing, the revive, the class-wide instance, the pickup
// objects and the shield pulse.
#include <gtest/gtest.h>

#include "pickups/BonusManager.h"
#include "pickups/JetPackCollider.h"
#include "pickups/MagnetCollider.h"
#include "pickups/ShieldCollider.h"
#include "pickups/ShieldScaling.h"
#include "pickups/support/pickup_world.h"
#include "platform/anim/animator.h"
#include "platform/core/alloc_counter.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/image.h"
#include "runner/PlayerMovement.h"
#include "runner/ScoreScript.h"

namespace {

// Lets one parameterised test body serve all three power-ups, through isOn() for the flag and
// collect() for the pickup.
enum class PowerUp { Magnet, Jetpack, Shield };

bool isOn(const BonusManager& m, PowerUp p) {
    switch (p) {
        case PowerUp::Magnet:
            return m.ismagnet;
        case PowerUp::Jetpack:
            return m.isjetpack;
        case PowerUp::Shield:
            return m.isshield;
    }
    // Reached only by a value outside the enumerators; every named case has returned already.
    return false;
}

void collect(BonusManager& m, PowerUp p) {
    switch (p) {
        case PowerUp::Magnet:
            m.MagnetCollected();
            break;
        case PowerUp::Jetpack:
            m.JetpackCollected();
            break;
        case PowerUp::Shield:
            m.shieldcollected();
            break;
    }
}

// The bar shows the countdown as a share of ten, and the Speed parameter is -1 while the magnet
// runs and 0 after it.
TEST(Countdown, MagnetBarStepsDownOnceASecondThenEverythingGoesAway) {
    PickupWorld w;
    w.manager->MagnetCollected();
    EXPECT_TRUE(w.hand->activeSelf());
    EXPECT_TRUE(w.powerbar->activeSelf());
    EXPECT_FLOAT_EQ(w.anim->getFloat("Speed"), -1.0f);
    // Half a second of offset puts each reading midway between two drops: 1.0 at 0.5 s, 0.9 at 1.5
    // s, down to 0.1 at 9.5 s. The reading after 10.5 s then falls clear of the end.
    w.seconds(0.5);
    for (int step = 10; step >= 1; --step) {
        EXPECT_NEAR(w.bar->fillAmount(), step / 10.0f, 1e-5f) << step;
        EXPECT_TRUE(w.manager->ismagnet) << step;
        w.seconds(1.0);
    }
    EXPECT_FALSE(w.manager->ismagnet);
    EXPECT_FALSE(w.hand->activeSelf());
    EXPECT_FALSE(w.powerbar->activeSelf());
    EXPECT_FLOAT_EQ(w.anim->getFloat("Speed"), 0.0f);
}

// Each pickup starts its own routine, but all of them count down the one currCountdownValue. The
// shield has brought it to 7 when the magnet sets it back to 10. From then on the shield's routine
// ticks at 0.5, 1.5 and so on, the magnet's at 1, 2 and so on: two ticks by 1.25 s leave 8, four
// by 2.25 s leave 6, and ten by 5 s leave nothing.
TEST(Countdown, OverlappingPowerUpsShareOneValueAndEndTogether) {
    PickupWorld w;
    w.manager->shieldcollected();
    w.seconds(3.5);
    w.manager->MagnetCollected();
    EXPECT_FLOAT_EQ(w.manager->currCountdownValue, 10.0f);
    w.seconds(1.25);
    EXPECT_FLOAT_EQ(w.manager->currCountdownValue, 8.0f);  // two routines: 2 a second
    w.seconds(1.0);
    EXPECT_FLOAT_EQ(w.manager->currCountdownValue, 6.0f);
    w.seconds(1.75);  // 4 s after the magnet pickup
    EXPECT_TRUE(w.manager->ismagnet);
    EXPECT_TRUE(w.manager->isshield);
    w.seconds(2.0);  // 6 s after: both found the value at or below 0
    EXPECT_FALSE(w.manager->ismagnet);
    EXPECT_FALSE(w.manager->isshield);
    EXPECT_FALSE(w.shield->activeSelf());
    EXPECT_FALSE(w.powerbar->activeSelf());
}

// The first routine is not stopped by the second pickup, so two of them lower the value. Ten steps
// at two a second last about 5 s: still on after 4 s, gone after 6 s.
TEST(Countdown, SecondPickupRestartsTheValueAndDoublesTheFall) {
    PickupWorld w;
    w.manager->MagnetCollected();
    w.seconds(5.5);
    w.manager->MagnetCollected();
    EXPECT_FLOAT_EQ(w.manager->currCountdownValue, 10.0f);
    w.seconds(4.0);
    EXPECT_TRUE(w.manager->ismagnet);
    EXPECT_TRUE(w.hand->activeSelf());
    w.seconds(2.0);  // ~5 s after the second pickup, not 10
    EXPECT_FALSE(w.manager->ismagnet);
    EXPECT_FALSE(w.hand->activeSelf());
}

// One pickup with a stored duration, a default in the manager's field and the seconds it must
// last. Where a value is stored it differs from the field, so the result tells which of the two
// was used.
struct DurationCase {
    const char* name;
    PowerUp powerUp;
    const char* key;
    int stored;  // -1: nothing stored
    int field;   // the manager's own default
    int expected;
};

class StoredDurations : public ::testing::TestWithParam<DurationCase> {};

// Brackets the end by half a second either way: with 4 stored and 10 in the field, the magnet must
// be on at 3.5 s and off at 4.5 s.
TEST_P(StoredDurations, EachPickupReadsItsKeyWithTheFieldAsDefault) {
    const DurationCase& c = GetParam();
    PickupWorld w;
    // A negative entry leaves the key absent; storing it would test a stored -1 instead of the
    // fallback to the field.
    if (c.stored >= 0) w.prefs->setInt(c.key, c.stored);
    // All three fields get the same number, as collect() will use just one of them.
    w.manager->magnetTime = w.manager->jectpackTime = w.manager->shieldTime = c.field;
    collect(*w.manager, c.powerUp);
    w.seconds(c.expected - 0.5);
    EXPECT_TRUE(isOn(*w.manager, c.powerUp)) << c.name;
    w.seconds(1.0);
    // The jetpack's end starts the landing shield, so only its own flag is checked.
    EXPECT_FALSE(isOn(*w.manager, c.powerUp)) << c.name;
}

// The keys are matched exactly and do not follow one pattern: "magnetTime" has a capital,
// "rockettime" and "shieldtime" have none. The scene default of 7 shows that the field is really
// read, which a fixed 10 would not satisfy.
INSTANTIATE_TEST_SUITE_P(
    PowerUps, StoredDurations,
    ::testing::Values(DurationCase{"magnet_upgraded", PowerUp::Magnet, "magnetTime", 4, 10, 4},
                      DurationCase{"jetpack_upgraded", PowerUp::Jetpack, "rockettime", 3, 10, 3},
                      DurationCase{"shield_upgraded", PowerUp::Shield, "shieldtime", 6, 10, 6},
                      DurationCase{"magnet_default", PowerUp::Magnet, "magnetTime", -1, 10, 10},
                      DurationCase{"shield_scene_default", PowerUp::Shield, "shieldtime", -1, 7, 7},
                      DurationCase{"store_beats_the_field", PowerUp::Jetpack, "rockettime", 2, 9, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Only a stored 1 picks Avni; 0, 2, -1 and 7 all give Jan. Every value gets a new world, since the
// choice is made when the manager starts.
TEST(PowerUps, SelectionPicksTheStoredCharactersObjects) {
    for (const int chosen : {0, 1, 2, -1, 7}) {
        PickupWorld w;
        w.prefs->setInt("Player", chosen);
        // The manager's object fields are filled in before endBuild(), and the results are read
        // after one frame, when the choice has been made.
        w.engine.beginBuild();
        auto* m = w.engine.createObject("Other manager")->addComponent<BonusManager>();
        // Both arrays hold the same five roles in the same order: magnet hand, flare, character,
        // shield, rocket. The checks index them by position, so the two assignment groups below
        // must stay in step.
        kv::GameObject* jan[5];
        kv::GameObject* avni[5];
        for (int i = 0; i < 5; ++i) {
            jan[i] = w.engine.createObject("jan");
            avni[i] = w.engine.createObject("avni");
        }
        m->JanMagnetHand = jan[0], m->JanFlare = jan[1], m->JanGameobject = jan[2], m->Janshield = jan[3],
        m->JanRocket = jan[4];
        m->AvniMagnetHand = avni[0], m->AvniFlare = avni[1], m->AvniGameobject = avni[2],
        m->AvniShield = avni[3], m->AvniRocket = avni[4];
        w.engine.endBuild();
        w.frames(1);
        // A stored value that names no character plays Jan, as every other reader of the run does.
        kv::GameObject* const* picked = chosen == 1 ? avni : jan;
        // The hand fills two fields, Magnet and Magnet_hand, so slot 0 is checked twice.
        EXPECT_EQ(m->Magnet.get(), picked[0]) << chosen;
        EXPECT_EQ(m->Magnet_hand.get(), picked[0]) << chosen;
        EXPECT_EQ(m->PlaneFlare.get(), picked[1]) << chosen;
        EXPECT_EQ(m->Player.get(), picked[2]) << chosen;
        EXPECT_EQ(m->Shield.get(), picked[3]) << chosen;
        EXPECT_EQ(m->JanJetpack.get(), picked[4]) << chosen;
        EXPECT_FALSE(picked[0]->activeSelf()) << "hand hidden at start";
        EXPECT_FALSE(picked[4]->activeSelf()) << "jetpack hidden at start";
    }
}

// The coins are laid after the pickup and are still lifted, so the flight goes on taking in new
// coins; the landing does not. The stored 8 s outlast the 5 s watched here.
TEST(Jetpack, LiftsTheStreetsCoinsToTheRunnerAndFliesOverTraffic) {
    PickupWorld w(false);
    w.prefs->setInt("rockettime", 8);
    w.manager->JetpackCollected();
    EXPECT_TRUE(w.runner->isflying);
    EXPECT_TRUE(w.rocket->activeSelf());
    EXPECT_FALSE(w.manager->isshield);
    const float z = w.runnerAt().z;
    // The gold coin lies on the runner's line and 9 ahead, so once lifted it is flown into and
    // collected. The red one is 2.5 to the side: it is never taken, and shows that lifting changes
    // the height alone.
    kv::GameObject& gold = w.coin("coin", {0.0f, 1.0f, z + 9.0f});
    kv::GameObject& red = w.coin("coin2", {2.5f, 1.0f, z + 40.0f});
    w.box("Rikshaw", {0.0f, 0.0f, z + 12.0f}, {1.5f, 2.5f, 3.0f});
    w.frames(2);
    EXPECT_NEAR(red.transform().position().y, w.runnerAt().y, 1e-4f);
    w.seconds(5.0);
    EXPECT_GT(w.runnerAt().z, z + 13.0f) << "past the rickshaw";
    EXPECT_GT(w.runnerAt().y, 4.0f);
    EXPECT_TRUE(w.runner->isAlive);
    EXPECT_EQ(w.sounds->hits, 0);
    EXPECT_FALSE(gold.activeSelf()) << "lifted into the runner's path and taken";
    EXPECT_EQ(w.score->coinscollected, 1);
    EXPECT_NEAR(red.transform().position().y, w.runnerAt().y, 1e-4f);
    EXPECT_NEAR(red.transform().position().x, 2.5f, 1e-5f);
    EXPECT_NEAR(red.transform().position().z, z + 40.0f, 1e-5f);
}

// When the jetpack ends, a hidden shield covers the descent. Coins present at that moment are
// captured: the one tagged "coin" sinks along with the runner, while "coin2" drops straight to 0.
TEST(Jetpack, LandingBringsCapturedCoinsDownUnderATwoSecondHiddenShield) {
    PickupWorld w(false);
    w.prefs->setInt("rockettime", 2);
    w.manager->JetpackCollected();
    // 200 ahead and off to the side, these coins stay out of the runner's reach for the whole
    // test, so only the landing moves them.
    kv::GameObject& gold = w.coin("coin", {-2.5f, 1.0f, 200.0f});
    kv::GameObject& red = w.coin("coin2", {2.5f, 1.0f, 200.0f});
    w.seconds(2.1);  // the jetpack has ended
    EXPECT_FALSE(w.manager->isjetpack);
    EXPECT_FALSE(w.runner->isflying);
    EXPECT_FALSE(w.rocket->activeSelf());
    EXPECT_TRUE(w.manager->isshield);
    EXPECT_FALSE(w.shield->activeSelf()) << "the landing shield shows nothing";
    EXPECT_FALSE(w.powerbar->activeSelf());
    EXPECT_GT(w.runnerAt().y, 1.0f) << "still coming down";
    // Laid once the landing has begun, so it must keep its height of 1 to the end.
    kv::GameObject& late = w.coin("coin", {-2.5f, 1.0f, 210.0f});
    w.frames(2);
    EXPECT_NEAR(gold.transform().position().y, w.runnerAt().y, 0.2f);
    EXPECT_FLOAT_EQ(red.transform().position().y, 0.0f);
    w.seconds(2.0);
    EXPECT_FALSE(w.manager->isshield);
    EXPECT_LT(w.runnerAt().y, 0.1f) << "landed";
    EXPECT_NEAR(gold.transform().position().y, w.runnerAt().y, 0.15f) << "left at the last pass's height";
    // Standing on the street ends the landing, so the coins are left where it put them.
    gold.transform().setPosition({-2.5f, 1.0f, 200.0f});
    // The gold coin has just been put back at height 1 by hand. If the landing were still running,
    // these two frames would pull it down to the runner again.
    w.frames(2);
    EXPECT_FLOAT_EQ(gold.transform().position().y, 1.0f);
    EXPECT_FLOAT_EQ(late.transform().position().y, 1.0f) << "laid after the jetpack: not captured";
    // Either will do: the trigger may still be waiting, or the animator may already have acted on
    // it and entered the state.
    EXPECT_TRUE(w.anim->isInState("Run") || w.anim->isTriggerSet("Run"));
}

// A second landing starts while the first is still bringing the runner down. It must capture the
// coins laid in between, which the first one does not know, and reuse the storage for its coin
// lists.
TEST(Jetpack, ALaterLandingTakesTheCoinsOverWithoutAllocating) {
    PickupWorld w(false);
    w.prefs->setInt("rockettime", 2);
    w.manager->JetpackCollected();
    w.coin("coin", {-2.5f, 1.0f, 200.0f});
    w.seconds(2.1);  // the first landing runs
    ASSERT_GT(w.runnerAt().y, 1.0f);
    kv::GameObject& between = w.coin("coin", {-2.5f, 1.0f, 205.0f});
    kv::GameObject& red = w.coin("coin2", {2.5f, 1.0f, 205.0f});
    // Sets aside coroutine frames of several sizes beforehand, so that the frame of the new
    // routine is not counted as a heap allocation.
    for (size_t bytes : {128, 256, 512, 1024, 2048, 4096}) kv::Routine::reserveFrames(bytes, 4);
    // Read right before the call, so the difference covers only starting the routine and not the
    // set-up above.
    const uint64_t before = kv::heapAllocations();
    w.manager->startRoutine(w.manager->MoveCoinsDown());
    EXPECT_EQ(kv::heapAllocations() - before, 0u) << "its coin lists are kept from the first landing";
    w.frames(2);
    EXPECT_NEAR(between.transform().position().y, w.runnerAt().y, 0.2f);
    EXPECT_FLOAT_EQ(red.transform().position().y, 0.0f);
    w.seconds(2.0);
    EXPECT_LT(w.runnerAt().y, 0.1f) << "landed";
    // Raised by hand after touchdown: a landing routine that was still alive would move it within
    // the next two frames.
    between.transform().setPosition({-2.5f, 1.0f, 205.0f});
    w.frames(2);
    EXPECT_FLOAT_EQ(between.transform().position().y, 1.0f) << "both landings ended on the street";
}

// Must differ from every count a case stores. -1 would be a poor marker, because negative counts
// are themselves tested.
constexpr int kNothingStored = -1000;

// A stored first-aid count, whether it allows a revive, and the count that must be left.
struct ReviveCase {
    const char* name;
    int stored;  // kNothingStored: the key is absent
    bool revives;
    int storedAfter;
};

class Revive : public ::testing::TestWithParam<ReviveCase> {};

// A revive takes one first aid, sets the runner alive and raises a visible shield; a refusal
// leaves the count alone and shows the HUD panel instead. With no key the count starts from 100,
// so 99 remain.
TEST_P(Revive, CostsOneFirstAidAndShieldsForSevenSeconds) {
    const ReviveCase& c = GetParam();
    PickupWorld w;
    w.engine.beginBuild();
    kv::GameObject* hudObject = w.engine.createObject("HUD");
    hudObject->setTag("uiManager");
    auto* hud = hudObject->addComponent<FakeHud>();
    w.engine.endBuild();
    w.manager->uimanager = hud;
    if (c.stored != kNothingStored) w.prefs->setInt("firstaid", c.stored);
    w.runner->isAlive = false;
    w.frames(1);

    // No frame passes between this call and the checks, so count, runner, shield and HUD must all
    // have changed by the time it returns.
    w.manager->reviveplayer();
    // The fallback of -99 is no expected result, so a missing key cannot pass: after a first
    // revive the 99 must really have been written.
    EXPECT_EQ(w.prefs->getInt("firstaid", -99), c.storedAfter) << c.name;
    EXPECT_EQ(w.runner->isAlive, c.revives) << c.name;
    EXPECT_EQ(w.manager->isshield, c.revives) << c.name;
    EXPECT_EQ(w.shield->activeSelf(), c.revives) << c.name;
    EXPECT_EQ(hud->k, c.revives ? 0 : 1) << c.name;
    EXPECT_EQ(hud->panelShown, !c.revives) << c.name;
    // The remaining checks time the shield, which a refused revive never starts: on at 6.5 s, off
    // at 7.5 s.
    if (!c.revives) return;
    w.seconds(6.5);
    EXPECT_TRUE(w.manager->isshield) << c.name;
    w.seconds(1.0);
    EXPECT_FALSE(w.manager->isshield) << c.name;
    EXPECT_FALSE(w.shield->activeSelf()) << c.name;
    EXPECT_FALSE(w.powerbar->activeSelf()) << c.name;
}

// The case of -3 shows that only a count above zero revives, and that a refusal does not tidy the
// stored number.
INSTANTIATE_TEST_SUITE_P(PowerUps, Revive,
                         ::testing::Values(ReviveCase{"fresh_install_leaves_99", kNothingStored, true, 99},
                                           ReviveCase{"last_first_aid", 1, true, 0},
                                           ReviveCase{"none_left", 0, false, 0},
                                           ReviveCase{"negative_count", -3, false, -3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Shows that the stored count carries over from one revive to the next.
TEST(PowerUps, ReviveWithTheLastFirstAidThenRefusesTheNext) {
    PickupWorld w;
    w.prefs->setInt("firstaid", 1);
    w.runner->isAlive = false;
    w.manager->reviveplayer();
    EXPECT_TRUE(w.runner->isAlive);
    // Longer than the 7 s shield, so that the shield found off at the end means the second call
    // raised none.
    w.seconds(8.0);
    w.runner->isAlive = false;
    w.manager->reviveplayer();
    EXPECT_FALSE(w.runner->isAlive);
    EXPECT_FALSE(w.manager->isshield);
    EXPECT_EQ(w.prefs->getInt("firstaid", -99), 0);
}

// A new manager replaces the earlier one as the instance. Once it is destroyed the instance is
// empty: it does not fall back to the first manager, though that one still exists.
TEST(PowerUps, InstanceIsAlwaysTheLatestManager) {
    PickupWorld w;
    EXPECT_EQ(BonusManager::instance.get(), w.manager);
    w.engine.beginBuild();
    auto* later = w.engine.createObject("Later")->addComponent<BonusManager>();
    w.engine.endBuild();
    EXPECT_EQ(BonusManager::instance.get(), later);
    w.engine.destroy(&later->gameObject());
    w.frames(1);
    EXPECT_FALSE(BonusManager::instance);
}

// The three pickup components; each must start the power-up that goes with it.
enum class Via { MagnetCollider, JetPackCollider, ShieldCollider };

class PickupObjects : public ::testing::TestWithParam<Via> {};

// The pickup looks for a manager on the runner's own object and leaves the one in w.manager alone,
// so a second manager has to be added to the runner here.
TEST_P(PickupObjects, StartTheRunnersOwnManagerWhateverEntersAndHide) {
    const Via via = GetParam();
    PickupWorld w;
    // This route only works where the "Player" object carries a manager of its own.
    w.engine.beginBuild();
    auto* own = w.runner->gameObject().addComponent<BonusManager>();
    own->JanGameobject = &w.runner->gameObject();
    w.engine.endBuild();
    w.frames(1);
    // Placed on the runner itself, so the two overlap from the start and no running up to it is
    // needed.
    kv::GameObject& pickup = w.box("Untagged", w.runnerAt() + glm::vec3(0.0f, 0.0f, 0.0f));
    switch (via) {
        case Via::MagnetCollider:
            pickup.addComponent<MagnetCollider>();
            break;
        case Via::JetPackCollider:
            pickup.addComponent<JetPackCollider>();
            break;
        case Via::ShieldCollider:
            pickup.addComponent<ShieldCollider>();
            break;
    }
    w.frames(3);
    EXPECT_FALSE(pickup.activeSelf());
    // Translates the component under test into the power-up whose flag must be set.
    const PowerUp p = via == Via::MagnetCollider    ? PowerUp::Magnet
                      : via == Via::JetPackCollider ? PowerUp::Jetpack
                                                    : PowerUp::Shield;
    EXPECT_TRUE(isOn(*own, p));
    EXPECT_FALSE(isOn(*w.manager, p)) << "the manager on the BonusManager object is not used";
    EXPECT_EQ(w.engine.targetFrameRate(), 60);
}

// No name function is given, so GoogleTest numbers these cases 0, 1 and 2 in the order listed.
INSTANTIATE_TEST_SUITE_P(PowerUps, PickupObjects,
                         ::testing::Values(Via::MagnetCollider, Via::JetPackCollider, Via::ShieldCollider));

// The counterpart of PickupObjects, with no manager on the runner: the pickup still hides, but
// nothing starts, and w.manager is not used as a substitute.
TEST(PowerUps, PickupObjectWithoutARunnerManagerIsUsedUpForNothing) {
    PickupWorld w;
    kv::GameObject& pickup = w.box("Untagged", w.runnerAt());
    pickup.addComponent<ShieldCollider>();
    w.frames(3);
    EXPECT_FALSE(pickup.activeSelf());
    EXPECT_FALSE(w.manager->isshield);
}

// One cycle from scale 1 at 1.0 a second: 0.5 s up to 1.5, a hold of 0.5 s, 0.5 s back down and
// another hold.
TEST(ShieldPulse, GrowsHoldsShrinksAndStartsAgainWhenShownAgain) {
    PickupWorld w;
    w.engine.beginBuild();
    kv::GameObject* visual = w.engine.createObject("Shield visual");
    auto* pulse = visual->addComponent<ShieldScaling>();
    pulse->maxSize = 1.5f;
    pulse->growFactor = 1.0f;
    pulse->waitTime = 0.5f;
    w.engine.endBuild();
    float top = 1.0f;
    // 45 frames are 0.75 s, which ends in the middle of the upper hold. The highest scale seen on
    // the way is kept to be compared with the one at the end.
    for (int i = 0; i < 45; ++i) {  // 0.5 s to grow, then the hold
        w.frames(1);
        top = std::max(top, visual->transform().localScale().x);
    }
    // Growth goes in steps of one frame, so the peak may miss 1.5 by up to 1/60.
    EXPECT_NEAR(top, 1.5f, 1.0f / 60.0f + 1e-4f);
    const glm::vec3 s = visual->transform().localScale();
    EXPECT_FLOAT_EQ(s.x, s.y);
    EXPECT_FLOAT_EQ(s.x, s.z);
    EXPECT_NEAR(s.x, top, 1e-6f) << "holding";
    // Now at 1.75 s, in the lower hold that follows the shrinking; here too the scale may pass its
    // limit by one frame's step.
    w.seconds(1.0);
    EXPECT_LE(visual->transform().localScale().x, 1.0f);
    EXPECT_GT(visual->transform().localScale().x, 1.0f - 1.0f / 60.0f - 1e-4f);

    // Hiding stops the pulse and showing must start it from the beginning. The scale is put back
    // to 1 in between, so 0.25 s of growth gives about 1.25, above the 1.2 asked for.
    visual->setActive(false);
    visual->transform().setLocalScale(glm::vec3(1.0f));
    visual->setActive(true);
    w.seconds(0.25);
    EXPECT_GT(visual->transform().localScale().x, 1.2f) << "pulsing again after a hide";
}

// maxSize is left at its default while growFactor is set, so any growth would show. After 2 s the
// scale must still be exactly 1.
TEST(ShieldPulse, DefaultSizeOnlyWaits) {
    PickupWorld w;
    w.engine.beginBuild();
    kv::GameObject* visual = w.engine.createObject("Shield visual");
    visual->addComponent<ShieldScaling>()->growFactor = 1.0f;
    w.engine.endBuild();
    w.seconds(2.0);
    EXPECT_EQ(visual->transform().localScale(), glm::vec3(1.0f));
}

}  // namespace
