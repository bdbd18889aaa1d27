// Coins: what each way of collecting one adds to the wallet and the run count, the magnet's pull
// and sweep, the coin's own contact rule and its spin.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include "pickups/BonusManager.h"
#include "pickups/CoinCollider.h"
#include "pickups/support/pickup_world.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "runner/PlayerMovement.h"
#include "runner/ScoreScript.h"

namespace {

enum class Route { Body, Hand, Pull };

// The Before values seed the two counters; the After values are absolute totals, not gains.
// `sounds` is how many coin sounds the whole case may ask for.
struct BankCase {
    const char* name;
    Route route;
    const char* tag;
    int walletBefore;
    int runBefore;
    int walletAfter;
    int runAfter;
    int sounds;
};

class CoinBanking : public ::testing::TestWithParam<BankCase> {};

// The expected totals describe a gate on the old value, not a clamp on the sum: a red coin, worth
// 2, takes a wallet of 99999998 to 100000000, while a gold one leaves 99999999 alone. The run
// count has its own gate, so at 999999 it stays put and the wallet still gains.
TEST_P(CoinBanking, AddsTheCoinsValueBelowTheCeilings) {
    const BankCase& c = GetParam();
    PickupWorld w;
    w.setWallet(c.walletBefore);
    w.score->coinscollected = c.runBefore;
    glm::vec3 at = w.runnerAt();
    switch (c.route) {
        case Route::Body:
            at += glm::vec3(0.0f, 0.9f, 0.0f);
            break;
        case Route::Hand:
            w.hand->setActive(true);  // the hand counts whatever the magnet flag says
            // The hand's reach is a sphere of radius 1 centred 1 below the hand, so a coin of
            // radius 0.5 placed on the hand overlaps it: 1 is less than 1.5.
            at = w.hand->transform().position();
            break;
        case Route::Pull:
            w.manager->ismagnet = true;
            w.runner->ispause = true;  // keeps the sweep out of it: only the coin's own pull acts
            // Under the pull's bank distance of 2, yet clear of the body: 1.5 less the radii 0.35
            // and 0.5 leaves a gap of 0.65.
            at += glm::vec3(1.5f, 0.0f, 0.0f);
            break;
    }
    kv::GameObject& coin = w.coin(c.tag, at);
    w.frames(3);
    EXPECT_FALSE(coin.activeSelf()) << c.name;
    EXPECT_EQ(w.wallet(), c.walletAfter) << c.name;
    EXPECT_EQ(w.score->coinscollected, c.runAfter) << c.name;
    EXPECT_EQ(w.sounds->coins, c.sounds) << c.name;
}

// In the pull rows a red coin adds 1 instead of 2, the run count does not move and no sound is
// asked for. The last row pins the one stop the pull has: 2147483647 is the largest 32-bit int,
// and adding 1 would overflow, which is undefined for signed values.
INSTANTIATE_TEST_SUITE_P(
    Coins, CoinBanking,
    ::testing::Values(
        BankCase{"body_gold", Route::Body, "coin", 0, 0, 1, 1, 1},
        BankCase{"body_red", Route::Body, "coin2", 5, 3, 7, 5, 1},
        BankCase{"body_gold_at_wallet_cap", Route::Body, "coin", 99999999, 0, 99999999, 1, 1},
        BankCase{"body_red_just_below_cap_is_not_clipped", Route::Body, "coin2", 99999998, 0, 100000000, 2,
                 1},
        BankCase{"body_gold_at_run_cap", Route::Body, "coin", 0, 999999, 1, 999999, 1},
        BankCase{"body_red_just_below_run_cap", Route::Body, "coin2", 0, 999998, 2, 1000000, 1},
        BankCase{"hand_gold", Route::Hand, "coin", 0, 0, 1, 1, 1},
        BankCase{"hand_red", Route::Hand, "coin2", 10, 0, 12, 2, 1},
        BankCase{"hand_gold_at_wallet_cap", Route::Hand, "coin", 99999999, 0, 99999999, 1, 1},
        BankCase{"hand_red_just_below_cap", Route::Hand, "coin2", 99999998, 0, 100000000, 2, 1},
        BankCase{"pull_gold_is_one_silent_coin", Route::Pull, "coin", 0, 0, 1, 0, 0},
        BankCase{"pull_red_is_one_coin_too", Route::Pull, "coin2", 0, 0, 1, 0, 0},
        BankCase{"pull_ignores_the_wallet_cap", Route::Pull, "coin", 99999999, 0, 100000000, 0, 0},
        BankCase{"pull_stops_at_the_top_of_an_int", Route::Pull, "coin", 2147483647, 0, 2147483647, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Coins, BodyCountsNothingWhileTheMagnetIsOnButTheCoinStillHides) {
    PickupWorld w;
    w.manager->ismagnet = true;
    w.runner->ispause = true;
    // Right on the body and inside the pull's bank reach: only the pull may count it, once.
    kv::GameObject& coin = w.coin("coin2", w.runnerAt() + glm::vec3(0.0f, 0.9f, 0.0f));
    w.frames(3);
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_EQ(w.score->coinscollected, 0);
    EXPECT_EQ(w.sounds->coins, 0);
    // The coin is 0.9 away, so either the pull banks it first or the contact hides it first, and
    // both are accepted. A body count of this red coin would have added 2, which the bound rules
    // out.
    EXPECT_LE(w.wallet(), 1);
}

TEST(Coins, BodyPickupBlinksTheCharactersFlare) {
    PickupWorld w;
    w.coin("coin", w.runnerAt() + glm::vec3(0.0f, 0.9f, 0.0f));
    bool shown = false;
    // Sampled after each frame, because the flare is up briefly and a single look at the end could
    // miss it.
    for (int i = 0; i < 4; ++i) {
        w.frames(1);
        shown = shown || w.flare->activeSelf();
    }
    EXPECT_TRUE(shown);
    w.frames(3);
    EXPECT_FALSE(w.flare->activeSelf());
}

TEST(Coins, HandPickupFlashesTheMagnetFlare) {
    PickupWorld w;
    w.hand->setActive(true);
    // The world builds this flare visible. Without a frame for the collector's Start and the check
    // below, a flare that was simply never hidden would pass for a flash.
    w.frames(1);
    EXPECT_FALSE(w.handFlare->activeSelf());  // hidden when the collector starts
    w.coin("coin", w.hand->transform().position());
    bool shown = false;
    for (int i = 0; i < 4; ++i) {
        w.frames(1);
        shown = shown || w.handFlare->activeSelf();
    }
    EXPECT_TRUE(shown);
    w.frames(3);
    EXPECT_FALSE(w.handFlare->activeSelf());
}

struct PullCase {
    const char* name;
    float distance;
    bool bankedAtOnce;
};

class MagnetPull : public ::testing::TestWithParam<PullCase> {};

// Tracing 4.99: the first frame's two steps bring it to 3.47, then one step a frame gives 2.89,
// 2.41, 2.005 and 1.67, and the sixth frame finds it under 2 and banks it. The ten extra frames
// are therefore enough. A coin at exactly 5 must not move at all.
TEST_P(MagnetPull, BanksUnderTwoClosesInUnderFiveLeavesTheRest) {
    const PullCase& c = GetParam();
    PickupWorld w;
    w.manager->ismagnet = true;
    w.runner->ispause = true;
    // Off to the right, away from the body and from the hand on the left.
    kv::GameObject& coin = w.coin("coin", w.runnerAt() + glm::vec3(c.distance, 0.0f, 0.0f));
    // The first frame checks twice: once in the coin's Start, once in its first frame tick.
    w.frames(1);
    if (c.bankedAtOnce) {
        EXPECT_FALSE(coin.activeSelf()) << c.name;
        EXPECT_EQ(w.wallet(), 1) << c.name;
        return;
    }
    ASSERT_TRUE(coin.activeSelf()) << c.name;
    EXPECT_EQ(w.wallet(), 0) << c.name;
    const bool pulled = c.distance < 5.0f;
    // At 60 frames per second each pull step closes a sixth of the remaining distance.
    const float expected = pulled ? c.distance * 25.0f / 36.0f : c.distance;
    EXPECT_NEAR(glm::distance(coin.transform().position(), w.runnerAt()), expected, 1e-3f) << c.name;
    w.frames(10);
    EXPECT_EQ(coin.activeSelf(), !pulled) << c.name;
    EXPECT_EQ(w.wallet(), pulled ? 1 : 0) << c.name;
    EXPECT_EQ(w.sounds->coins, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Coins, MagnetPull,
                         ::testing::Values(PullCase{"just_under_two", 1.99f, true},
                                           PullCase{"between_two_and_five", 2.5f, false},
                                           PullCase{"just_under_five", 4.99f, false},
                                           PullCase{"five_and_more_stays", 5.0f, false},
                                           PullCase{"far", 8.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Coins, ExactlyTwoIsPulledNotBanked) {
    PickupWorld w;
    w.manager->ismagnet = true;
    w.runner->ispause = true;
    // Starts at 9, out of the pull's reach, so the first frame's two checks leave it alone and the
    // direct call below is the single step under test: 2 times 5/6, about 1.67.
    kv::GameObject& coin = w.coin("coin", w.runnerAt() + glm::vec3(9.0f, 0.0f, 0.0f));
    w.frames(1);
    coin.transform().setPosition(w.runnerAt() + glm::vec3(2.0f, 0.0f, 0.0f));
    coin.getComponent<CoinCollider>()->checkMagnet();
    EXPECT_TRUE(coin.activeSelf());
    EXPECT_NEAR(glm::distance(coin.transform().position(), w.runnerAt()), 2.0f * 5.0f / 6.0f, 1e-4f);
    EXPECT_EQ(w.wallet(), 0);
}

TEST(Coins, NoPullWithoutTheMagnet) {
    PickupWorld w;
    w.runner->ispause = true;
    // With the magnet on, a coin this close is banked in the first frame, so finding it unmoved
    // after five shows that the flag gates the pull.
    const glm::vec3 at = w.runnerAt() + glm::vec3(1.5f, 0.0f, 0.0f);
    kv::GameObject& coin = w.coin("coin", at);
    w.frames(5);
    EXPECT_TRUE(coin.activeSelf());
    EXPECT_EQ(coin.transform().position(), at);
    EXPECT_EQ(w.wallet(), 0);
}

TEST(Coins, SweepFliesGoldWithinTenAndRedWithinFiveToTheHand) {
    PickupWorld w;
    w.manager->MagnetCollected();
    const glm::vec3 hand = w.hand->transform().position();
    // Ahead of the hand, in line with it, so that the flights never cross the body.
    kv::GameObject& gold = w.coin("coin", hand + glm::vec3(0.0f, 0.0f, 9.0f));     // 9.5 from the runner
    // Range is measured from the runner although the flight ends at the hand. The hand is 3 to the
    // left and 1 up, so this distance is the root of 9 + 1 + 49: inside the gold limit of 10,
    // outside the red limit of 5.
    kv::GameObject& redFar = w.coin("coin2", hand + glm::vec3(0.0f, 0.0f, 7.0f));  // 7.7
    const glm::vec3 redFarAt = redFar.transform().position();
    w.frames(30);
    EXPECT_FALSE(gold.activeSelf());
    EXPECT_TRUE(redFar.activeSelf());
    EXPECT_EQ(redFar.transform().position(), redFarAt);
    EXPECT_EQ(w.wallet(), 1);
    EXPECT_EQ(w.score->coinscollected, 1);
    EXPECT_EQ(w.sounds->coins, 1);

    // Worth 2 in both totals when the hand counts it. The coin's own pull would add 1 to the
    // wallet and nothing to the run count, so 3 and 3 tell the two apart.
    kv::GameObject& redNear = w.coin("coin2", hand + glm::vec3(0.0f, 0.0f, 3.5f));  // 4.7 from the runner
    w.frames(30);
    EXPECT_FALSE(redNear.activeSelf());
    EXPECT_EQ(w.wallet(), 3);
    EXPECT_EQ(w.score->coinscollected, 3);
}

TEST(Coins, SweepRestsWhileTheRunnerIsDownOrPaused) {
    for (const bool down : {true, false}) {
        PickupWorld w;
        w.manager->MagnetCollected();
        if (down)
            w.runner->isAlive = false;
        else
            w.runner->ispause = true;
        // About 8.6 from the runner: within the sweep's 10 for gold but beyond the pull's 5, so
        // the sweep alone could have moved it.
        const glm::vec3 at = w.hand->transform().position() + glm::vec3(0.0f, 0.0f, 8.0f);
        kv::GameObject& gold = w.coin("coin", at);
        w.frames(20);
        EXPECT_TRUE(gold.activeSelf()) << (down ? "down" : "paused");
        EXPECT_EQ(gold.transform().position(), at) << (down ? "down" : "paused");
    }
}

TEST(Coins, AnythingEnteringHidesTheCoinWithoutCounting) {
    PickupWorld w;
    const glm::vec3 aside = w.runnerAt() + glm::vec3(6.0f, 1.0f, 0.0f);
    kv::GameObject& coin = w.coin("coin", aside);
    // Lets the coin's Start run first, since a contact that arrives before it is ignored.
    w.frames(1);
    // A mover's box stands on its position, so half its height of 1 is taken off to centre it on
    // the coin.
    w.mover(aside - glm::vec3(0.0f, 0.5f, 0.0f));
    w.frames(3);
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_EQ(w.wallet(), 0);
    EXPECT_EQ(w.score->coinscollected, 0);
}

TEST(Coins, ContactBeforeTheRunStartsIsIgnored) {
    PickupWorld w;
    kv::GameObject& coin = w.coin("coin", w.runnerAt() + glm::vec3(6.0f, 1.0f, 0.0f));
    auto* rule = coin.getComponent<CoinCollider>();
    // The flag is set by hand, no frame is run and the handler is called directly, so the result
    // does not depend on when the engine would start the coin or deliver the contact.
    rule->play = false;
    // A contact delivered before Start has run: the coin stays.
    rule->OnTriggerEnter(*w.body->getComponent<kv::Collider>());
    EXPECT_TRUE(coin.activeSelf());
}

TEST(Coins, SpinsOneDegreePerSecondAboutItsOwnX) {
    PickupWorld w;
    kv::GameObject& coin = w.coin("coin", w.runnerAt() + glm::vec3(6.0f, 1.0f, 0.0f));
    w.frames(1);
    const glm::quat before = coin.transform().rotation();
    w.seconds(3.0);
    // With the inverse on the left, the turn comes out in the coin's own axes; the opposite order
    // would give it in the world's. Its sign about x is not checked.
    const glm::quat turn = glm::inverse(before) * coin.transform().rotation();
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 3.0f, 0.05f);
    EXPECT_NEAR(std::abs(glm::axis(turn).x), 1.0f, 1e-3f);
}

TEST(Coins, ActiveListFollowsHidingAndShowing) {
    PickupWorld w;
    kv::GameObject& a = w.coin("coin", {20, 1, 0});
    kv::GameObject& b = w.coin("coin2", {22, 1, 0});
    w.frames(1);
    // Held by reference, so each size read below sees the list as it is at that moment. Hiding
    // must take effect at once, with no frame in between.
    const std::vector<CoinCollider*>& active = CoinCollider::activeCoins(w.engine);
    const size_t base = active.size();
    a.setActive(false);
    EXPECT_EQ(active.size(), base - 1);
    a.setActive(true);
    w.engine.destroy(&b);
    // The destroyed coin, unlike the hidden one, is given a frame to leave the list.
    w.frames(1);
    EXPECT_EQ(active.size(), base - 1);
    for (CoinCollider* c : active) EXPECT_NE(&c->gameObject(), &b);
}

TEST(Coins, EachEngineListsOnlyItsOwnCoins) {
    PickupWorld first;
    first.coin("coin", {20, 1, 0});
    first.frames(1);
    const size_t firstCount = CoinCollider::activeCoins(first.engine).size();
    {
        // Scoped to this block so that this world is torn down while the first one is still in
        // use.
        PickupWorld second;
        second.coin("coin", {20, 1, 0});
        second.coin("coin2", {22, 1, 0});
        second.frames(1);
        // The second engine's magnet sweep must not reach the first engine's coins, nor theirs its.
        EXPECT_EQ(CoinCollider::activeCoins(first.engine).size(), firstCount);
        for (CoinCollider* c : CoinCollider::activeCoins(second.engine))
            EXPECT_EQ(&c->engine(), &second.engine);
        for (CoinCollider* c : CoinCollider::activeCoins(first.engine))
            EXPECT_EQ(&c->engine(), &first.engine);
    }
    // The second engine's coins left with it.
    EXPECT_EQ(CoinCollider::activeCoins(first.engine).size(), firstCount);
    for (CoinCollider* c : CoinCollider::activeCoins(first.engine)) EXPECT_EQ(&c->engine(), &first.engine);
}

}  // namespace
