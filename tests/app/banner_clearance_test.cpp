// Banners never cover a button: every screen that shows a banner, laid out at the phone shapes the
// game is played at, with each button's rectangle checked against each banner's. A tap on a button
// half under a banner would open the advert instead.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/support/game_session.h"
#include "app/support/phone_shapes.h"
#include "platform/adnetwork/ad_overlay.h"
#include "platform/render/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

using app_test::Game;
using app_test::kPhoneShapes;
using app_test::ScreenGuard;
using app_test::Shape;

bool overlap(const kv::UiRect& a, const kv::UiRect& b) {
    // A shared edge is no cover: rounding puts neighbours a fraction of a pixel into each other.
    constexpr float kSlack = 0.5f;
    return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
           b.y + kSlack < a.y + a.height;
}

std::string describe(const kv::UiRect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

bool underOverlay(const kv::GameObject& o) {
    for (const kv::Transform* t = &o.transform(); t; t = t->parent())
        if (t->gameObject().getComponent<kv::adnet::AdOverlay>()) return true;
    return false;
}

struct Screen {
    const char* name;
    const char* scene;
    // What the player does once the scene has settled, to reach the screen.
    std::function<void(Game&)> reach;
};

const Screen kScreens[] = {
    {"main menu", "MainMenu", [](Game&) {}},
    {"main menu settings", "MainMenu", [](Game& g) { EXPECT_TRUE(g.tap("Settings")); }},
    {"free coins", "MainMenu", [](Game& g) { EXPECT_TRUE(g.tap("FreeCoins")); }},
    {"hub", "ModeSelection", [](Game&) {}},
    {"pre-run shop", "SelectionScene", [](Game&) {}},
    {"pre-run screen, shop closed", "SelectionScene", [](Game& g) { EXPECT_TRUE(g.tap("Close", "TopBar")); }},
    {"run", "Game", [](Game&) {}},
    {"run paused", "Game", [](Game& g) { EXPECT_TRUE(g.tap("PauseButton")); }},
    {"parking start", "QV_ParkingJam", [](Game&) {}},
    {"parking level", "QV_ParkingJam", [](Game& g) { EXPECT_TRUE(g.tap("Play")); }},
};

TEST(BannerClearance, NoBannerCoversAButtonOnAnyScreenAtAnyPhoneShape) {
    int screensWithBanners = 0;
    for (const Shape shape : kPhoneShapes) {
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(std::string(screen.name) + " at " + std::to_string(shape.width) + "x" +
                         std::to_string(shape.height));
            Game g;
            g.engine.resources().setDataDir(KESTROVA_SOURCE_DATA);
            g.prefs().setInt("ConsentAd", 1);
            // Windows carry the overlay; here it lays the banners out without drawing them.
            g.engine.persistentScene().createObject("Ad Overlay")->addComponent<kv::adnet::AdOverlay>();
            ScreenGuard guard(g, shape);
            // The launch scene starts the ad manager, as every session does before any banner shows.
            g.load("Launch");
            g.seconds(3.0f);
            ASSERT_TRUE(g.tap("ConsentButton"));
            g.seconds(11.0f);
            ASSERT_EQ(g.scene(), "MainMenu");
            if (g.scene() != screen.scene) g.load(screen.scene);
            g.seconds(12.0f);  // past loading cards and the banners' load latency
            screen.reach(g);
            g.seconds(1.0f);
            auto* overlay = g.find<kv::adnet::AdOverlay>();
            ASSERT_NE(overlay, nullptr);
            if (overlay->fullScreenShown()) {
                ADD_FAILURE() << "a full-screen advert hides the screen to check";
                continue;
            }
            std::vector<kv::UiRect> banners;
            overlay->bannerBounds(banners);
            if (banners.empty()) continue;
            ++screensWithBanners;
            g.engine.services().get<kv::UiSystem>()->layout();
            g.engine.forEachObject([&](kv::GameObject& o) {
                // Buttons, and texts: a number or a caption half under an advert is lost to the player.
                // Panels too: an advert over a card's corner reads as part of what the card offers.
                const kv::Text* text = o.getComponent<kv::Text>();
                const kv::Image* image = o.getComponent<kv::Image>();
                const auto* rt = o.getComponent<kv::RectTransform>();
                if (!rt || !o.activeInHierarchy() || underOverlay(o)) return;
                const kv::UiRect r = rt->screenBounds();
                const bool card = image && image->raycastTarget && image->isActiveAndEnabled() &&
                                  (r.width < shape.width - 1.0f || r.height < shape.height - 1.0f);
                const bool shows = o.getComponent<kv::Button>() || (text && !text->text().empty()) || card;
                if (!shows) return;
                for (const kv::UiRect& banner : banners)
                    EXPECT_FALSE(overlap(r, banner)) << "the banner at " << describe(banner) << " covers \""
                                                     << o.name() << "\" at " << describe(r);
            });
        }
    }
    EXPECT_GT(screensWithBanners, 8) << "the screens above show banners; without them nothing was checked";
}

}  // namespace
