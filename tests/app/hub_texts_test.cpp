// What the hub says, in the real scene: the loading panel's tip belongs to the mode being loaded,
// and the cross-promotion button names the game its link opens, one of our own.
#include <gtest/gtest.h>

#include <string>

#include "app/support/game_session.h"
#include "platform/device/device.h"
#include "platform/ui/text.h"
#include "scenes/menu/menu_looks.h"
#include "scenes/menu/menu_scenes.h"

namespace {

using app_test::Game;

std::string tipShown(Game& g) {
    kv::GameObject* hint = g.object("Hint", "Card");
    return hint && Game::shown(hint) ? hint->getComponent<kv::Text>()->text() : "";
}

TEST(HubTexts, TheLoadingPanelTipsTheModeBeingLoaded) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;  // pressed a moment later, if any: the first choice loads
        const char* tip;
    };
    const Case cases[] = {
        {"the run", "Runner", nullptr, menu_scenes::kRunnerTip},
        {"the parking jam", "Parking", nullptr, menu_scenes::kParkingTip},
        {"the parking jam, then the run", "Parking", "Runner", menu_scenes::kParkingTip},
        {"the run, then the parking jam", "Runner", "Parking", menu_scenes::kRunnerTip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.load("ModeSelection");
        ASSERT_TRUE(g.tap(c.first));
        ASSERT_TRUE(Game::shown(g.object("ModeLoadingPanel")));
        EXPECT_EQ(tipShown(g), c.tip);
        if (c.second) {
            // The panel lies over the cards; a second press reaches the hub as a second choice would.
            g.object(c.second)->getComponent<kv::Button>()->click();
            g.frames(2);
            EXPECT_EQ(tipShown(g), c.tip);
        }
    }
}

TEST(HubTexts, TheCrossPromotionNamesTheGameItsLinkOpens) {
    Game g;
    g.load("ModeSelection");
    kv::GameObject* button = g.object("BikeGame");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(g.object("Label", "BikeGame")->getComponent<kv::Text>()->text(),
              std::string("Try ") + menu_scenes::kOtherGameName);
    ASSERT_TRUE(g.tap("BikeGame"));
    const auto& urls = kv::Device::of(g.engine).openedUrls();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], menu_scenes::kOtherGameUrl);
}

}  // namespace
