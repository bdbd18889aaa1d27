// The Back key on every screen around the run, pressed through the input layer: it closes the
// top-most panel and nothing beneath it, waits behind loading panels, asks to quit only on the
// bare main menu, leads from the hub back to the menu, and pauses the bare parking lot.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/support/game_session.h"
#include "platform/input/input_system.h"

namespace {

using app_test::Game;

// One Back press and what must hold after it. A check may also play on, and the next press starts
// from wherever it leaves the game: the first parking check waits out the overlay and taps Play,
// so the second press lands in a started level.
struct Press {
    // What the screen looks like after this press.
    std::function<void(Game&)> check;
};

// The presses run in order on a single game, so each one builds on the state the previous one
// left.
struct Case {
    const char* name;
    const char* scene;
    std::function<void(Game&)> setUp;
    std::vector<Press> presses;
};

// The key goes through the input script and is handled as frames run, so the frames must come
// before any check, or the check would see the screen as it was before the press.
void pressBack(Game& g) {
    kv::InputSystem::of(g.engine).script().back();
    g.frames(3);
}

bool up(Game& g, const char* name, const char* parent = "") {
    return Game::shown(g.object(name, parent));
}

// A failed ASSERT inside a setUp or check lambda leaves only that lambda. The loop goes on to the
// remaining presses, so the first failure reported for a case is the one to read.
TEST(BackKey, ClosesTheTopPanelAndNothingBeneathIt) {
    auto bareMenu = [](Game& g) {
        EXPECT_EQ(g.scene(), "MainMenu");
        EXPECT_FALSE(up(g, "ExitPanel"));
        EXPECT_FALSE(up(g, "CanvasShop"));
        EXPECT_FALSE(up(g, "SettingsPanel"));
        EXPECT_TRUE(up(g, "Play")) << "the menu shows again";
    };
    // As a second press after bareMenu, this shows that the first one really returned to the bare
    // menu: a panel still open there would take the press instead of the quit dialog.
    auto quitAsked = [](Game& g) { EXPECT_TRUE(up(g, "ExitPanel")); };
    const Case cases[] = {
        {"the bare menu asks to quit, and Back again stays",
         "MainMenu",
         [](Game&) {},
         {{quitAsked}, {bareMenu}}},
        {"settings",
         "MainMenu",
         [](Game& g) { ASSERT_TRUE(g.tap("Settings", "Content")); },
         {{bareMenu}, {quitAsked}}},
        {"the shop, with no quit dialog armed beneath it",
         "MainMenu",
         [](Game& g) { ASSERT_TRUE(g.tap("Shop", "Content")); },
         {{bareMenu}, {quitAsked}}},
        {"the coin panel goes back to the shop, then the shop closes",
         "MainMenu",
         [](Game& g) {
             ASSERT_TRUE(g.tap("Shop", "Content"));
             ASSERT_TRUE(g.tap("MoreCoins"));
         },
         {{[](Game& g) {
              // With two panels stacked, one press takes off only the upper one. The shop has to
              // survive it, and the next press then closes the shop.
              EXPECT_FALSE(up(g, "Buycoinspanel"));
              EXPECT_TRUE(up(g, "CanvasShop"));
              EXPECT_FALSE(up(g, "ExitPanel"));
          }},
          {bareMenu}}},
        {"free coins",
         "MainMenu",
         [](Game& g) { ASSERT_TRUE(g.tap("FreeCoins")); },
         {{[](Game& g) { EXPECT_FALSE(up(g, "RewardedVideoPanel")); }}, {quitAsked}}},
        {"warming up: nothing, and the hub still comes",
         "MainMenu",
         [](Game& g) { ASSERT_TRUE(g.tap("Play")); },
         {{[](Game& g) {
             EXPECT_TRUE(up(g, "PlayLoadingPanel"));
             EXPECT_FALSE(up(g, "ExitPanel"));
             // Waiting past the warm-up shows that the ignored press did not cancel the load
             // either.
             g.seconds(8.2f);
             EXPECT_EQ(g.scene(), "ModeSelection");
         }}}},
        {"the bare hub leads back to the menu", "ModeSelection", [](Game&) {}, {{[](Game& g) {
             g.frames(2);
             EXPECT_EQ(g.scene(), "MainMenu");
         }}}},
        {"the hub's rating panel",
         "ModeSelection",
         [](Game& g) { ASSERT_TRUE(g.tap("Rate")); },
         {{[](Game& g) {
             EXPECT_FALSE(up(g, "RatePanel"));
             EXPECT_EQ(g.scene(), "ModeSelection");
         }}}},
        {"a mode waiting to load: nothing",
         "ModeSelection",
         [](Game& g) { ASSERT_TRUE(g.tap("Parking")); },
         {{[](Game& g) {
             EXPECT_TRUE(up(g, "ModeLoadingPanel"));
             g.seconds(7.2f);
             EXPECT_EQ(g.scene(), "QV_ParkingJam");
         }}}},
        {"the pre-run shop closes; the bare pre-run screen stays",
         "SelectionScene",
         [](Game&) {},
         {{[](Game& g) {
              // The shop is already up when this scene settles, which is why the case needs no
              // set-up.
              EXPECT_FALSE(up(g, "CanvasShop"));
              EXPECT_TRUE(up(g, "OpenShop"));
          }},
          {[](Game& g) { EXPECT_EQ(g.scene(), "SelectionScene"); }}}},
        {"the parking lot: nothing over the loading overlay, then pause and resume",
         "QV_ParkingJam",
         [](Game&) {},
         {{[](Game& g) {
              EXPECT_FALSE(up(g, "Pausescreen"));
              g.seconds(10.5f);  // the overlay goes
              ASSERT_TRUE(g.tap("Play", "Start bar"));
          }},
          {[](Game& g) {
              EXPECT_TRUE(up(g, "Pausescreen"));
              // Frames still run at time scale zero, so the third press can be read while the game
              // is paused.
              EXPECT_EQ(g.engine.time().timeScale(), 0.0f);
          }},
          {[](Game& g) {
              EXPECT_FALSE(up(g, "Pausescreen"));
              EXPECT_TRUE(up(g, "InGameScreen"));
              EXPECT_EQ(g.engine.time().timeScale(), 1.0f);
          }}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game for each case keeps open panels, the scene and a paused time scale from
        // leaking into the next one.
        Game g;
        g.load(c.scene);
        c.setUp(g);
        for (size_t i = 0; i < c.presses.size(); ++i) {
            SCOPED_TRACE("press " + std::to_string(i + 1));
            pressBack(g);
            c.presses[i].check(g);
        }
    }
}

TEST(BackKey, TheHubsBackButtonLeadsToTheMainMenu) {
    Game g;
    g.load("ModeSelection");
    ASSERT_TRUE(g.tap("Back", "Hub"));
    g.frames(2);
    EXPECT_EQ(g.scene(), "MainMenu");
    // The scene name alone would not show that the menu takes input again, so a real tap has to
    // land.
    ASSERT_TRUE(g.tap("Settings", "Content")) << "the settings are in reach again";
}

}  // namespace
