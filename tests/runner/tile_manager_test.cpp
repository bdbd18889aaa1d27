// The street: laying order, environment switches, bonus packs, pool reuse and bad configuration.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "runner/TileManager2.h"
#include "runner/support/run_world.h"

namespace {

struct Street : RunWorld {
    kv::GameObject* player = nullptr;
    TileManager2* tiles = nullptr;
    std::map<std::string, int> laid;

    // Tiles are empty objects named after their template; a pack has a coin, a red coin, an obstacle.
    explicit Street(std::vector<int> tilesPerEnvironment = {3, 2, 1}, int environments = 4) {
        auto& t = engine.templates();
        auto tile = [](kv::GameObject&) {};
        auto pack = [](kv::GameObject& root) {
            root.setTag("obstaclepack");
            const char* tags[] = {"coin", "coin2", "obstacle"};
            for (int i = 0; i < 3; ++i) {
                kv::GameObject* child = root.scene().createObject(tags[i], &root);
                child->setTag(tags[i]);
                // Every child gets its own place, (0, 1, 0), (1, 1, 10) and (2, 1, 20), so a test
                // can tell whether a moved one was put back.
                child->transform().setLocalPosition({static_cast<float>(i), 1.0f, 10.0f * i});
            }
        };
        t.add("Beginner", tile);
        t.add("Start pack", pack);
        player = engine.createObject("Jan");
        player->setTag("Player");
        kv::GameObject* holder = engine.createObject("TileManager");
        // The template names go in between beginBuild() and endBuild(), so the manager has its
        // whole configuration once the build ends.
        engine.beginBuild();
        tiles = holder->addComponent<TileManager2>();
        tiles->BegineerTile = "Beginner";
        tiles->StreetCoinsstart = "Start pack";
        tiles->totalEnviromentsTypes = environments;
        // The three tables run in parallel and are indexed by environment: houses, desert, jungle.
        // `tilesPerEnvironment` therefore needs three entries; a 0 leaves that environment without
        // tiles but still gives it its packs.
        std::vector<std::string>* arrays[] = {&tiles->HousesTiles, &tiles->DesertTles, &tiles->JungleTles};
        std::vector<std::string>* packs[] = {&tiles->StreetCoins, &tiles->DesertCoins, &tiles->JungleCoins};
        std::vector<std::string>* bonus[] = {&tiles->StreetBonusCoins, &tiles->DesertBonusCoins,
                                             &tiles->JungleBonusCoins};
        const char* names[] = {"H", "D", "J"};
        for (int e = 0; e < 3; ++e) {
            for (int i = 0; i < tilesPerEnvironment[e]; ++i) {
                const std::string name = std::string(names[e]) + std::to_string(i);
                t.add(name, tile);
                arrays[e]->push_back(name);
            }
            t.add(std::string(names[e]) + " pack", pack);
            t.add(std::string(names[e]) + " bonus", pack);
            packs[e]->push_back(std::string(names[e]) + " pack");
            bonus[e]->push_back(std::string(names[e]) + " bonus");
        }
        engine.endBuild();
    }
    // Moves the runner to just past the laying point and runs frames until the next tile is laid,
    // then on far enough for the tile it left to go (still short of the next laying point).
    std::string layNext() {
        const int before = tiles->tilesLaid();
        float z = 0.0f;
        // The laying point is worked out again on each pass from the manager's own fields, and the
        // loop ends as soon as the count of laid tiles rises. The limit of ten passes lets a
        // street that lays nothing return too, which the bad-configuration tests rely on.
        for (int i = 0; i < 10 && tiles->tilesLaid() == before; ++i) {
            z = tiles->spanZ - tiles->tileLength * tiles->amountOftilesOnScreen + tiles->safezone + 1.0f;
            player->transform().setPosition({0, 0, z});
            frames(1);
        }
        // No frame runs after this move, so the tile left behind only goes during frames the
        // caller runs, or in the next call.
        player->transform().setPosition({0, 0, z + TileManager2::kClearBehind + 2.0f});
        return tiles->activeTile.empty() ? std::string() : tiles->activeTile.back()->name();
    }
};

// spanZ is where the next tile will start: two tiles of 96 units, laid at 0 and 96, leave it at
// 192.
TEST(TileManager2, StartsWithTheBeginnerAndOneTileAhead) {
    Street s;
    s.frames(2);
    ASSERT_EQ(s.tiles->activeTile.size(), 2u);
    EXPECT_EQ(s.tiles->activeTile[0]->name(), "Beginner");
    EXPECT_FLOAT_EQ(s.tiles->activeTile[0]->transform().position().z, 0.0f);
    EXPECT_FLOAT_EQ(s.tiles->activeTile[1]->transform().position().z, 96.0f);
    EXPECT_FLOAT_EQ(s.tiles->spanZ, 192.0f);
}

TEST(TileManager2, LaysEachEnvironmentInOrderAndNeverRepeatsOne) {
    Street s;
    s.frames(2);
    // Starts from the tile laid at set-up and leaves out the beginner, whose name does not follow
    // the letter-and-number pattern.
    std::vector<std::string> order{s.tiles->activeTile[1]->name()};
    for (int i = 0; i < 60; ++i) order.push_back(s.layNext());
    int runStart = 0;
    // The index goes one past the end so that the last run is checked as well. For H0 H1 H2 D0,
    // nothing happens until i = 3, where entries 0 to 2 are compared with "0", "1" and "2". The
    // last run may be cut short, which still passes because only the count from 0 upwards is
    // checked.
    for (size_t i = 1; i <= order.size(); ++i) {
        if (i < order.size() && order[i][0] == order[i - 1][0]) continue;
        // One environment's run: its tiles 0, 1, 2... in order; the next run is another environment.
        for (size_t k = runStart; k < i; ++k)
            EXPECT_EQ(order[k].substr(1), std::to_string(k - runStart)) << order[k];
        if (i < order.size()) {
            EXPECT_NE(order[i][0], order[i - 1][0]);
        }
        runStart = static_cast<int>(i);
    }
}

TEST(TileManager2, BonusPackIsTheSixthToNinth) {
    Street s;
    s.frames(2);
    std::vector<int> gaps;
    int sinceBonus = 0;
    for (int i = 0; i < 80; ++i) {
        s.layNext();
        kv::GameObject* tile = s.tiles->activeTile.back().get();
        // Counted before the name is looked at, so the bonus tile is part of its own gap: a gap of
        // 6 means five ordinary packs and then the bonus.
        ++sinceBonus;
        const std::string& pack = tile->transform().child(0)->gameObject().name();
        if (pack.find("bonus") != std::string::npos) {
            gaps.push_back(sinceBonus);
            sinceBonus = 0;
        }
    }
    // Without this the loop below would pass on an empty list. Eighty tiles with a bonus at the
    // ninth at the latest give at least eight gaps.
    ASSERT_GE(gaps.size(), 5u);
    // The first count includes the tile laid at set-up, which is the first that can be a bonus.
    for (int g : gaps) {
        EXPECT_GE(g, 6);
        EXPECT_LE(g, 9);
    }
}

TEST(TileManager2, OldTilesAreRemovedOneChildPerFrameAndReused) {
    Street s;
    s.frames(2);
    // Warm up until the pool holds as many copies as the street ever needs at once.
    for (int i = 0; i < 100; ++i) {
        s.layNext();
        s.frames(3);
    }
    s.seconds(1.0);
    EXPECT_EQ(s.tiles->activeTile.size(), 2u);
    // Counts every object the engine has made so far. Thirty more tiles must leave it unchanged,
    // so one tile or pack built anew instead of taken from the pool fails the test.
    const uint64_t created = s.engine.objectsCreated();
    for (int i = 0; i < 30; ++i) {
        s.layNext();
        s.frames(3);
    }
    EXPECT_EQ(s.engine.objectsCreated(), created) << "laying reuses pooled tiles and packs";
}

TEST(TileManager2, TheTileJustLeftStaysUntilItIsWellBehindTheRunner) {
    Street s;
    s.frames(2);
    // Held by a Ref because the tile may be pooled or destroyed later; the check at the end
    // accepts either.
    const kv::Ref<kv::GameObject> beginner(s.tiles->activeTile.front().get());
    const float farEnd = beginner->transform().position().z + s.tiles->tileLength;
    // Into the second tile by a step: the next one is laid, but the camera still sees the first.
    s.player->transform().setPosition({0, 0, farEnd + 1.0f});
    s.frames(30);
    // The three are the beginner, the tile laid at set-up and the one laid on entering the second
    // tile. With only two left at the end, the beginner is the one that went.
    ASSERT_EQ(s.tiles->tilesLaid(), 3);
    EXPECT_TRUE(beginner && beginner->activeInHierarchy()) << "the road under the camera stays";
    s.player->transform().setPosition({0, 0, farEnd + TileManager2::kClearBehind + 1.0f});
    s.frames(30);
    EXPECT_FALSE(beginner && beginner->activeInHierarchy()) << "gone once out of view";
    EXPECT_EQ(s.tiles->activeTile.size(), 2u);
}

TEST(TileManager2, ARecycledPackComesBackWhole) {
    Street s;
    s.frames(2);
    kv::GameObject& pack = s.tiles->activeTile[1]->transform().child(0)->gameObject();
    const kv::Ref<kv::GameObject> same(&pack);
    kv::GameObject& coin = pack.transform().child(0)->gameObject();
    coin.setActive(false);                                   // collected
    pack.transform().child(2)->setLocalPosition({9, 9, 9});  // an obstacle knocked aside
    bool returned = false, laidAgain = false;
    // Works in two stages, because the pack is already on the street at the start: it has to be
    // seen switched off once before being active under a tile counts as laid again. The test gives
    // up after 60 tiles.
    for (int i = 0; i < 60 && !laidAgain; ++i) {
        s.layNext();
        s.frames(3);
        if (!same->activeSelf()) returned = true;
        laidAgain = returned && same->activeInHierarchy() && same->transform().parent() != nullptr;
    }
    ASSERT_TRUE(laidAgain) << "the pack went back to the pool and was laid again";
    EXPECT_TRUE(coin.activeSelf());
    EXPECT_EQ(pack.transform().child(2)->localPosition(), glm::vec3(2, 1, 20));
}

// The desert packs still exist here, so it is the empty tile list alone that keeps the environment
// out.
TEST(TileManager2, AnEnvironmentWithoutTilesIsSkipped) {
    Street s({2, 0, 2});
    s.frames(2);
    for (int i = 0; i < 30; ++i) EXPECT_NE(s.layNext().substr(0, 1), "D");
}

// `logged` is a piece of the expected message, not the whole text.
struct BadConfig {
    const char* name;
    std::vector<int> tiles;
    int environments;
    const char* logged;
};

class TileManagerBadConfig : public ::testing::TestWithParam<BadConfig> {};

TEST_P(TileManagerBadConfig, LogsAndKeepsRunning) {
    const BadConfig& c = GetParam();
    // Capturing starts before the street is built, so that messages logged during set-up are
    // caught as well.
    kv::log::Capture capture;
    Street s(c.tiles, c.environments);
    s.frames(2);
    for (int i = 0; i < 10; ++i) s.layNext();
    EXPECT_TRUE(capture.contains(c.logged)) << c.name;
    // With tiles configured at least two must be down, the beginner and one more; with none at all
    // the beginner alone is enough.
    EXPECT_GE(s.tiles->tilesLaid(), c.tiles[0] + c.tiles[1] + c.tiles[2] > 0 ? 2 : 1);
}

// The first two cases have good tile lists and an environment count on either side of the accepted
// range, so a street is still laid. The third has a valid count but nothing to lay.
INSTANTIATE_TEST_SUITE_P(Street, TileManagerBadConfig,
                         ::testing::Values(BadConfig{"two", {3, 2, 1}, 2, "outside 3..4"},
                                           BadConfig{"five", {3, 2, 1}, 5, "outside 3..4"},
                                           BadConfig{"no tiles at all", {0, 0, 0}, 4, "no street is laid"}));

}  // namespace
