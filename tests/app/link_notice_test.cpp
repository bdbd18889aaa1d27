// Links in the real scenes when the device cannot open them: the notice on screen, once per failed
// press, gone after a few seconds; a link that opens says nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/support/game_session.h"
#include "platform/device/device.h"
#include "platform/ui/text.h"
#include "widgets/link_notice.h"

namespace {

namespace fs = std::filesystem;
using app_test::Game;

// A stand-in for the desktop's URL handler that ends with the given status (3: no browser found).
std::string opener(int status) {
    const fs::path dir = fs::path(KESTROVA_TEST_TMP) / "link_notice";
    fs::create_directories(dir);
    const fs::path script = dir / ("opener-" + std::to_string(status));
    std::ofstream(script) << "#!/bin/sh\nexit " << status << "\n";
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
}

struct LinkCase {
    const char* name;
    const char* scene;
    std::function<bool(Game&)> press;  // false when the link's button could not be pressed
    std::string opener;
    bool notice;
};

void checkLink(const LinkCase& c) {
    Game g;
    g.load(c.scene);
    kv::Device& device = kv::Device::of(g.engine);
    device.setUrlMode(kv::Device::UrlMode::Launch);
    device.setOpener(c.opener);
    widgets::LinkNotice* notice = widgets::LinkNotice::instance.get();
    ASSERT_NE(notice, nullptr) << "every screen with a link has the notice";
    ASSERT_FALSE(notice->shown());
    ASSERT_TRUE(c.press(g));
    ASSERT_EQ(device.openedUrls().size(), 1u);
    // The handler answers in its own time; the notice hears of it on the frame after.
    device.waitForLaunches();
    g.frames(2);
    EXPECT_EQ(notice->shown(), c.notice);
    if (!c.notice) return;
    EXPECT_EQ(g.object("Message", "Notice")->getComponent<kv::Text>()->text(), widgets::LinkNotice::kMessage);
    g.seconds(2.0f);
    EXPECT_TRUE(notice->shown());
    g.seconds(1.5f);
    EXPECT_FALSE(notice->shown()) << "a few seconds, then gone";
    // The next failed press says so again, and only once.
    ASSERT_TRUE(c.press(g));
    device.waitForLaunches();
    g.frames(2);
    EXPECT_TRUE(notice->shown());
    g.seconds(3.5f);
    EXPECT_FALSE(notice->shown());
}

TEST(LinkNotice, ALinkThatCannotOpenSaysSoOnScreen) {
    const std::string noBrowser = opener(3);
    const auto rate = [](Game& g) {
        return (Game::shown(g.object("RateUs")) || g.tap("Settings")) && g.tap("RateUs");
    };
    const auto otherGame = [](Game& g) { return g.tap("BikeGame"); };
    const LinkCase cases[] = {
        {"the menu's rating link, no browser", "MainMenu", rate, noBrowser, true},
        {"the menu's rating link, no handler at all", "MainMenu", rate, "kestrova-no-such-opener", true},
        {"the menu's rating link, opened", "MainMenu", rate, opener(0), false},
        {"the hub's other game, no browser", "ModeSelection", otherGame, noBrowser, true},
        {"the hub's other game, opened", "ModeSelection", otherGame, opener(0), false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        checkLink(c);
    }
}

TEST(LinkNotice, IsOneAcrossScenes) {
    Game g;
    g.load("MainMenu");
    widgets::LinkNotice* first = widgets::LinkNotice::instance.get();
    ASSERT_NE(first, nullptr);
    g.load("ModeSelection");
    EXPECT_EQ(widgets::LinkNotice::instance.get(), first);
    int notices = 0;
    g.engine.forEachObject(
        [&](kv::GameObject& o) { notices += o.getComponent<widgets::LinkNotice>() ? 1 : 0; });
    EXPECT_EQ(notices, 1);
}

}  // namespace
