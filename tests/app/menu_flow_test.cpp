// The game around the run, in the real scenes with the real services: scene edges and their
// delays, the settings paint, the shop's purchases and upgrades, the carousel, the loading bar,
// the rating panel and its mail, damaged stored values, and one journey of the menu pilot.
#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/services_setup.h"
#include "app/support/game_session.h"
#include "autopilot/MenuPilot.h"
#include "menus/CharacterSelection.h"
#include "menus/GadgetManager.h"
#include "menus/LoadingScreen.h"
#include "menus/LoadingToGamePlay.h"
#include "menus/RateUs.h"
#include "menus/ShopManager.h"
#include "menus/scenemangers.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/device/url.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "runflow/uiManager.h"
#include "runner/PlayerMovement.h"
#include "scenes/menu/menu_looks.h"
#include "scenes/menu/menu_scenes.h"
#include "scenes/menu/shop_canvas.h"
#include "scenes/scene_journal.h"
#include "scenes/scene_registry.h"
#include "support/run_program.h"
#include "support/run_summary.h"
#include "widgets/looks.h"

namespace {

using app_test::freshPrefsPath;
using app_test::Game;
using app_test::screenAt;

// ---- scene edges -------------------------------------------------------------------------

TEST(SceneFlow, LaunchHandsOverToTheMenuAfterElevenSecondsAndPlayToTheHubAfterEight) {
    Game g;
    g.prefs().setInt("ConsentAd", 1);  // the privacy notice was accepted on an earlier launch
    g.load("Launch");
    g.seconds(3.0f);
    ASSERT_TRUE(g.tap("ConsentButton")) << "the consent form, over every screen until answered";
    // The count runs from the load: 3.0 + 7.8 makes 10.8 s, still inside the splash, and the next
    // 0.2 s reaches 11.0, so the two checks bracket the switch closely.
    g.seconds(7.8f);
    EXPECT_EQ(g.scene(), "Launch");
    g.seconds(0.2f);
    ASSERT_EQ(g.scene(), "MainMenu");
    EXPECT_EQ(g.engine.targetFrameRate(), 60);
    g.seconds(2.5f);  // the app-open advert shown over the splash closes
    ASSERT_TRUE(g.tap("Play"));
    EXPECT_TRUE(Game::shown(g.object("PlayLoadingPanel"))) << "the 8 s wait shows its loading panel";
    // The same bracketing again: 7.8 s is just short of the 8 s wait, and 0.3 s more takes it to
    // 8.1.
    g.seconds(7.8f);
    EXPECT_EQ(g.scene(), "MainMenu");
    g.seconds(0.3f);
    EXPECT_EQ(g.scene(), "ModeSelection");
}

TEST(SceneFlow, TapToRunWithinThePlayWaitGoesToThePreRunScreenAndThePendingLoadDies) {
    Game g;
    g.load("MainMenu");
    ASSERT_TRUE(g.tap("Play"));
    g.seconds(3.0f);
    // The wait's loading panel covers the menu, so the second press is made the way code can.
    g.find<LoadingScreen>()->startclick();
    // One frame is enough here because this path switches without a wait, unlike Play.
    g.frames(1);
    EXPECT_EQ(g.scene(), "SelectionScene");
    // Nine seconds outlasts the 8 s wait that Play began, even counted from now, so a load that
    // had outlived its scene would have fired by the end of it.
    g.seconds(9.0f);
    EXPECT_EQ(g.scene(), "SelectionScene");
    // The journal is compared as well as the current scene, since it would also show a scene that
    // was entered and left again in between.
    const std::vector<std::string> expected{"MainMenu", "SelectionScene"};
    EXPECT_EQ(g.entered(), expected);
}

TEST(SceneFlow, TheModeChosenFirstWinsWhenBothAreChosenWithinSevenSeconds) {
    struct Case {
        const char* first;
        const char* second;
        const char* lands;
    };
    // Both orders are tried, so the result cannot come from one mode simply being stronger than
    // the other.
    const Case cases[] = {{"Runner", "Parking", "SelectionScene"}, {"Parking", "Runner", "QV_ParkingJam"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Game g;
        g.load("ModeSelection");
        ASSERT_TRUE(g.tap(c.first));
        g.seconds(2.0f);
        // The loading panel covers the hub; the second choice is made as the code path allows it.
        scenemangers* hub = g.find<scenemangers>();
        std::string_view second = c.second;
        // The conditional is used only for its call: it makes the second choice on the hub
        // directly, 2 s into the first one's wait.
        second == "Parking" ? hub->ParkingJAm() : hub->gameplay();
        // This covers the 5 s left of the first wait and the filling bar, and also runs past the
        // second choice's own 7 s wait, so a surviving second load would show up.
        g.seconds(14.0f);
        EXPECT_EQ(g.scene(), c.lands);
        const auto names = g.entered();
        EXPECT_EQ(names.back(), c.lands);
        // Two entries are the hub and the landing scene; a late second load would add a third even
        // if the last name still matched.
        EXPECT_EQ(names.size(), 2u) << "the later load died with the hub";
    }
}

TEST(SceneFlow, AParkingModeNotInTheBuildListLeavesTheHubUsable) {
    Game g(true);
    g.load("ModeSelection");
    ASSERT_TRUE(g.tap("Parking"));
    EXPECT_TRUE(Game::shown(g.object("ModeLoadingPanel")));
    // Just past the 7 s wait, when the load has been tried and has come to nothing.
    g.seconds(7.2f);
    EXPECT_EQ(g.scene(), "ModeSelection");
    EXPECT_FALSE(Game::shown(g.object("ModeLoadingPanel"))) << "no loading panel left up for ever";
    EXPECT_TRUE(g.tap("Runner")) << "the hub's buttons still answer";
}

TEST(SceneFlow, TheLoadingBarFillsIn112StepsAndSwitchesOnlyWhenFull) {
    Game g;
    g.load("ModeSelection");
    ASSERT_TRUE(g.tap("Runner"));
    // This stops a little before the 7 s wait ends, so the frame-by-frame loop below meets the
    // loading screen on its first active frame and no step of the bar is missed.
    g.seconds(6.9f);
    kv::GameObject* screen = g.object("LoadingToGamePlay");
    ASSERT_TRUE(screen);
    while (!screen->activeSelf()) g.frames(1);
    kv::Image* bar = g.object("Bar", "Track")->getComponent<kv::Image>();
    kv::Text* percent = g.object("Percent")->getComponent<kv::Text>();
    int steps = 0;
    float last = bar->fillAmount();
    EXPECT_EQ(last, 0.0f);
    std::string lastText;
    // The limit of 400 frames ends the loop if the switch never comes, so the test fails on the
    // scene check instead of hanging.
    while (g.scene() == "ModeSelection" && steps < 400) {
        g.frames(1);
        // The scene is checked again right after the frame because the bar and the text belong to
        // the hub, and their pointers must not be read once it has been left.
        if (g.scene() != "ModeSelection") break;
        // Only a growing fill counts as a step, so a frame in which the bar stands still adds
        // nothing.
        if (bar->fillAmount() > last) ++steps;
        last = bar->fillAmount();
        lastText = percent->text();
    }
    EXPECT_EQ(g.scene(), "SelectionScene");
    // The last step and the switch fall in one frame, after which the bar has gone with the hub.
    EXPECT_EQ(steps + (last < 1.0f ? 1 : 0), 112) << "a fast load still shows every step";
    // This text was read on the last frame on which the hub was still up, so the player sees 100%
    // before the scene changes.
    EXPECT_EQ(lastText, "<size=35>100%</size>");
    // The formatter writes into a buffer the caller owns, so it can be checked directly with a
    // value the loop above does not single out: 0.5 gives 50%.
    std::array<char, 32> half{};
    LoadingToGamePlay::formatPercent(0.5f, half);
    EXPECT_STREQ(half.data(), "<size=35>50%</size>");
}

TEST(SceneFlow, HomeFromAPausedRunRestoresTheTimeScaleSoTheHubsDelaysRun) {
    Game g;
    g.load("Game");
    uiManager* hud = g.find<uiManager>();
    ASSERT_TRUE(hud);
    hud->pauseclicked();
    g.frames(2);
    ASSERT_EQ(g.engine.time().timeScale(), 0.0f);
    hud->HomeButtonPressed();
    g.frames(2);
    ASSERT_EQ(g.scene(), "ModeSelection");
    // The time scale is held by the engine and not by a scene. If the pause's zero were carried
    // into the hub, its timed waits would not advance and the tap below would lead nowhere.
    EXPECT_EQ(g.engine.time().timeScale(), 1.0f);
    ASSERT_TRUE(g.tap("Runner"));
    // Seven seconds of wait, then the bar: 112 steps at one a frame and 60 frames a second take
    // about 1.9 s, so 2.2 s leaves a small margin.
    g.seconds(7.0f + 2.2f);
    EXPECT_EQ(g.scene(), "SelectionScene");
}

// ---- main menu settings -------------------------------------------------------------------

TEST(MainMenu, SettingsPaintFromTheStoreAndCountersShowItsValues) {
    struct Case {
        const char* name;
        int sound, music, control, motion;  // -1: never written
        bool soundOn, musicOn, swipe, calm;
    };
    // The rows fix how odd values are read. Control means tilt only at 0, so both an unwritten key
    // and 5 give swipe; motion means calm only at 1, so an unwritten key and 3 give full motion.
    const Case cases[] = {
        {"first launch", -1, -1, -1, -1, true, true, true, false},
        {"all off, tilt, calm", 0, 0, 0, 1, false, false, false, true},
        {"control 5, motion 3", 1, 1, 5, 3, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        // Values go into the store before the scene loads, as if an earlier session had left them,
        // and a negative one leaves the key absent so that the default is what gets tested.
        if (c.sound >= 0) g.prefs().setInt("Sound", c.sound);
        if (c.music >= 0) g.prefs().setInt("Music", c.music);
        if (c.control >= 0) g.prefs().setInt("Control", c.control);
        if (c.motion >= 0) g.prefs().setInt("ReducedMotion", c.motion);
        g.load("MainMenu");
        LoadingScreen* menu = g.find<LoadingScreen>();
        ASSERT_TRUE(g.tap("Settings"));
        const kv::Sprite on = menu_scenes::toggleOnLook();
        // A setting is a pair of buttons that differ only in look, so its state is read by
        // comparing the sprite with the "on" look. Both halves are checked below, because painting
        // one and forgetting the other would show two choices at once.
        auto isOn = [&](const kv::Ref<kv::Button>& b) { return b->image()->sprite() == on; };
        EXPECT_EQ(isOn(menu->SoundOnButton), c.soundOn);
        EXPECT_EQ(isOn(menu->SoundOffButton), !c.soundOn);
        EXPECT_EQ(isOn(menu->MusicOnButton), c.musicOn);
        EXPECT_EQ(isOn(menu->MusicoffButton), !c.musicOn);
        EXPECT_EQ(isOn(menu->SwipeButton), c.swipe);
        EXPECT_EQ(isOn(menu->GyroButton), !c.swipe);
        EXPECT_EQ(isOn(menu->ReducedMotionOnButton), c.calm);
        EXPECT_EQ(isOn(menu->ReducedMotionOffButton), !c.calm);
        EXPECT_EQ(menu->FirstAidText->text(), "100") << "the menu agrees with the revive's default";
        EXPECT_EQ(menu->totalcointext->text(), "0");
    }
}

TEST(MainMenu, TiltThenReopenRepaintsBothControlButtonsFromTheStore) {
    Game g;
    g.load("MainMenu");
    LoadingScreen* menu = g.find<LoadingScreen>();
    ASSERT_TRUE(g.tap("Settings"));
    ASSERT_TRUE(g.tap("Control Tilt"));
    // The fallback is 1, so reading 0 proves that the tap wrote the key; an unwritten key would
    // read as swipe.
    EXPECT_EQ(g.prefs().getInt("Control", 1), 0);
    ASSERT_TRUE(g.tap("Close", "SettingsCard"));
    // Closing and opening again makes the panel paint from the store, so the look checked below is
    // not merely what the tap itself left behind.
    ASSERT_TRUE(g.tap("Settings"));
    EXPECT_EQ(menu->GyroButton->image()->sprite(), menu_scenes::toggleOnLook());
    EXPECT_EQ(menu->SwipeButton->image()->sprite(), menu_scenes::toggleOffLook());
}

TEST(MainMenu, TheMotionChoiceIsStoredUnderItsOwnKeyAndRepaints) {
    Game g;
    g.load("MainMenu");
    LoadingScreen* menu = g.find<LoadingScreen>();
    ASSERT_TRUE(g.tap("Settings"));
    ASSERT_TRUE(g.tap("Motion Calm"));
    // The fallback of -1 is neither choice, so a missing write cannot pass for calm here or for
    // full motion further down.
    EXPECT_EQ(g.prefs().getInt("ReducedMotion", -1), 1);
    EXPECT_EQ(menu->ReducedMotionOnButton->image()->sprite(), menu_scenes::toggleOnLook());
    EXPECT_EQ(menu->ReducedMotionOffButton->image()->sprite(), menu_scenes::toggleOffLook());
    // The store starts without these keys, so finding one would mean that the motion button had
    // written a neighbour's setting.
    for (const char* key : {"Sound", "Music", "Control"}) EXPECT_FALSE(g.prefs().hasKey(key)) << key;
    ASSERT_TRUE(g.tap("Motion Full"));
    EXPECT_EQ(g.prefs().getInt("ReducedMotion", -1), 0);
    EXPECT_EQ(menu->ReducedMotionOffButton->image()->sprite(), menu_scenes::toggleOnLook());
    EXPECT_EQ(menu->ReducedMotionOnButton->image()->sprite(), menu_scenes::toggleOffLook());
}

TEST(MainMenu, StoreLinksGoThroughTheDevice) {
    Game g;
    g.load("MainMenu");
    ASSERT_TRUE(g.tap("Settings"));
    ASSERT_TRUE(g.tap("RateUs"));
    ASSERT_TRUE(g.tap("MoreGames"));
    const auto& urls = kv::Device::of(g.engine).openedUrls();
    ASSERT_EQ(urls.size(), 2u);
    // A reverse search limited to position 0 is a starts-with test: it gives 0 only when the
    // address begins with the prefix.
    EXPECT_EQ(urls[0].rfind("https://", 0), 0u);
    EXPECT_NE(urls[0], urls[1]);
}

// ---- shop: purchases and upgrades ---------------------------------------------------------

struct Shop : Game {
    // The scene is loaded before a test body runs, so coins and levels that a test writes
    // afterwards are seen only because the shop reads the store again when it is used.
    Shop() { load("SelectionScene"); }
    CharacterSelection& carousel() { return *find<CharacterSelection>(); }
    int coins() { return prefs().getInt("coin", 0); }
    // A drag to the left over half the screen's width, which is enough to bring in the second
    // character and starts on the swipe panel.
    void toAvni() { drag(screenAt(0.72f, 0.5f), screenAt(0.22f, 0.5f)); }
    bool spent(std::string_view name, std::string_view parent = {}) {
        // This asks about the look alone; whether the button can still be pressed is a separate
        // matter, and some tests press a button that looks spent.
        return widgets::looksSpent(*object(name, parent)->getComponent<kv::Button>());
    }
    // The named object must have a child called Icon that carries an Image, since the chain is
    // followed without checks.
    kv::SpriteIcon icon(std::string_view name, std::string_view parent) {
        return object(name, parent)
            ->transform()
            .find("Icon")
            ->gameObject()
            .getComponent<kv::Image>()
            ->sprite()
            .icon;
    }
};

TEST(ShopPurchase, AvniCostsHerPriceOrNothing) {
    struct Case {
        const char* name;
        int coins;
        bool bought;
        int left;
    };
    const Case cases[] = {
        {"exact price", menu_scenes::kAvniPrice, true, 0},
        {"one coin short", menu_scenes::kAvniPrice - 1, false, menu_scenes::kAvniPrice - 1},
        {"plenty", 100000, true, 100000 - menu_scenes::kAvniPrice},
    };
    // The first two rows sit on either side of the limit: coins equal to the price buy her and
    // leave 0, while one coin less buys nothing and leaves the wallet as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop s;
        s.prefs().setInt("coin", c.coins);
        s.toAvni();
        ASSERT_EQ(s.carousel().current, 1);
        EXPECT_TRUE(Game::shown(s.object("PriceTag")));
        EXPECT_EQ(s.spent("SelectButton"), c.coins < menu_scenes::kAvniPrice)
            << "a Buy the wallet cannot pay for looks it";
        EXPECT_EQ(s.icon("SelectButton", {}), kv::SpriteIcon::Cart);
        // The tap must succeed in the short case too: a Buy that looks spent still answers,
        // because pressing it is what opens the coin panel.
        ASSERT_TRUE(s.tap("SelectButton"));
        EXPECT_EQ(s.coins(), c.left);
        EXPECT_EQ(s.prefs().getInt(menu_scenes::kAvniBoughtKey, 0), c.bought ? 1 : 0);
        // Buying also selects: the stored index becomes 1, her place in the list, without a second
        // press.
        EXPECT_EQ(s.prefs().getInt("Player", 0), c.bought ? 1 : 0);
        // The tag's own flag: the coin panel hides the whole shop panel around it.
        EXPECT_EQ(s.object("PriceTag")->activeSelf(), !c.bought);
        EXPECT_EQ(Game::shown(s.object("Buycoinspanel")), !c.bought)
            << "short of coins, the coin panel opens";
        // The button's icon is repainted on a following frame, so it is read only after one has
        // passed.
        s.frames(1);
        if (c.bought) {
            EXPECT_EQ(s.icon("SelectButton", {}), kv::SpriteIcon::Check);
        }
    }
}

TEST(ShopPurchase, ABoughtCharacterStaysChosenWhenTheTabOpensAgain) {
    Shop s;
    s.prefs().setInt("coin", menu_scenes::kAvniPrice);
    s.toAvni();
    ASSERT_TRUE(s.tap("SelectButton"));
    ASSERT_TRUE(s.tap("Upgrades"));
    ASSERT_TRUE(s.tap("Characters"));
    EXPECT_EQ(s.prefs().getInt("Player", 0), 1);
    EXPECT_EQ(s.carousel().current, 1);
    // Reads the flag from the character's animator, which shows what is on display and not just
    // what the store says.
    auto selectedFlag = [&](int i) {
        return s.carousel().characters[static_cast<size_t>(i)].obj->getComponent<kv::Animator>()->getBool(
            "selected");
    };
    EXPECT_TRUE(selectedFlag(1));
    EXPECT_FALSE(selectedFlag(0)) << "only the chosen one shows it";
}

// A price is looked up by the level held before the press. From level 1 the upgrade costs 600, so
// 5000 leaves 4400 and the label moves on to 1000; from level 5 it costs 3500, leaving 1500 and
// "Full". A stored -3 is treated as level 0, so 300 coins buy level 1, while a stored 9 counts as
// full and is left as it stands.
TEST(ShopUpgrade, EachLevelCostsItsPriceAndStoresItsDuration) {
    struct Case {
        const char* name;
        int level;  // stored before
        int coins;
        int levelAfter;
        int coinsAfter;
        const char* label;  // after
        bool spent;         // after: the next level costs more than is left
    };
    // Magnet prices 300, 600, 1000, 1600, 2400, 3500; seconds 10, 13, 16, 19, 23, 27, 32.
    const Case cases[] = {
        {"exact price at 0", 0, 300, 1, 0, "600", true},
        {"one coin short at 2", 2, 999, 2, 999, "1000", true},
        {"plenty at 1", 1, 5000, 2, 4400, "1000", false},
        {"last level", 5, 5000, 6, 1500, "Full", false},
        {"full already", 6, 5000, 6, 5000, "Full", false},
        {"stored 9", 9, 5000, 9, 5000, "Full", false},
        {"stored -3", -3, 300, 1, 0, "600", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop s;
        s.prefs().setInt("magnetgadget", c.level);
        s.prefs().setInt("coin", c.coins);
        ASSERT_TRUE(s.tap("Upgrades"));
        ASSERT_TRUE(s.tap("Upgrade", "Magnet"));
        EXPECT_EQ(s.prefs().getInt("magnetgadget", 0), c.levelAfter);
        EXPECT_EQ(s.coins(), c.coinsAfter);
        GadgetManager* gadgets = s.find<GadgetManager>();
        EXPECT_EQ(gadgets->MagnetCoinText->text(), c.label);
        s.frames(1);
        EXPECT_EQ(s.spent("Upgrade", "Magnet"), c.spent);
        // Wrapping the label in a string view compares the characters; comparing the bare pointers
        // would not.
        const bool full = std::string_view(c.label) == "Full";
        // Full is a done tick on a plain button, not a green one with a coin.
        EXPECT_EQ(s.icon("Upgrade", "Magnet"), full ? kv::SpriteIcon::Check : kv::SpriteIcon::Coin);
        // The green look depends only on there being a level left to buy. An upgrade that cannot
        // be afforded keeps this sprite, so its spent look has to come from something else.
        EXPECT_EQ(s.object("Upgrade", "Magnet")->getComponent<kv::Image>()->sprite() ==
                      widgets::buttonLook(widgets::palette::go),
                  !full);
        // The duration is written only together with a new level: -3 becomes 1 and stores 13.
        // Skipping unchanged rows also keeps a stored 9 from being used as an index into the seven
        // durations.
        if (c.levelAfter != c.level) {
            EXPECT_EQ(s.prefs().getInt("magnetTime", -1),
                      gadgets->magnetTimer[static_cast<size_t>(c.levelAfter)]);
        }
        // The stored level is first brought into the usable range, so 9 lights all six pips; level
        // 2 lights pips 0 and 1 and leaves the other four dark.
        const int filled = GadgetManager::usableLevel(c.levelAfter);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(gadgets->magnetBar[static_cast<size_t>(i)]->getComponent<kv::Image>()->sprite() ==
                          gadgets->GreenBarSprite,
                      i < filled)
                << "pip " << i;
    }
}

// ---- carousel ---------------------------------------------------------------------------

TEST(Carousel, ADragIsKeptWithinTheListAndPicksTheNearestCharacter) {
    // start x, drag, count -> carousel x, index shown (spacing 2)
    struct Case {
        float start, drag;
        int count;
        float x;
        int index;
    };
    // The target is the start minus the drag, kept between 0 and -(count - 1) * spacing. From -2.0
    // a drag of -0.9 gives -1.1, which is 0.55 spacings and so index 1; a drag of 9 with two
    // characters stops at -2.0. Exact halves go to the even index: 0.5 gives 0 and 1.5 gives 2.
    const Case cases[] = {
        {0.0f, -5.0f, 2, 0.0f, 0},                               // past the first: stays on it
        {0.0f, 1.0f, 2, -1.0f, 0},                               // half way rounds to the even neighbour
        {0.0f, 1.2f, 2, -1.2f, 1},   {0.0f, 9.0f, 2, -2.0f, 1},  // past the last
        {-2.0f, -0.9f, 3, -1.1f, 1}, {0.0f, 3.0f, 3, -3.0f, 2},  // 1.5 rounds to 2
    };
    for (const Case& c : cases) {
        const float x = CharacterSelection::dragTarget(c.start, c.drag, 2.0f, c.count);
        EXPECT_FLOAT_EQ(x, c.x) << c.start << " " << c.drag;
        // The index is taken from the limited position, which is why it cannot fall outside the
        // list however far the drag went.
        EXPECT_EQ(CharacterSelection::indexAt(x, 2.0f), c.index) << x;
    }
}

TEST(Carousel, OnlyAPressOnTheSwipePanelStartsADrag) {
    Shop s;
    // From the top bar (outside the swipe panel) across the carousel: nothing moves.
    s.drag(screenAt(0.72f, 0.97f), screenAt(0.22f, 0.5f));
    EXPECT_EQ(s.carousel().current, 0);
    // Thirty frames give any slide that had been started time to show before the position is read.
    s.frames(30);
    EXPECT_FLOAT_EQ(s.carousel().root->transform().localPosition().x, 0.0f);
    // From the swipe panel: the next character comes in.
    s.toAvni();
    EXPECT_EQ(s.carousel().current, 1);
    // The arrow at the end of the list is switched off; the other one steps back.
    EXPECT_FALSE(s.object("Right")->getComponent<kv::Button>()->enabled());
    // The arrow is disabled at once, but its look catches up a frame later.
    s.frames(1);
    EXPECT_TRUE(s.spent("Right")) << "the spent arrow looks it";
    EXPECT_FALSE(s.spent("Left"));
    ASSERT_TRUE(s.tap("Left"));
    s.frames(2);
    EXPECT_EQ(s.carousel().current, 0);
    EXPECT_TRUE(s.spent("Left"));
    EXPECT_FALSE(s.spent("Right"));
}

TEST(Carousel, JanIsOwnedAndAvniShowsTheLockedLookAndHerPrice) {
    Shop s;
    CharacterSelection& c = s.carousel();
    EXPECT_EQ(c.current, 0);
    EXPECT_TRUE(c.isBought(c.characters[0]));
    EXPECT_FALSE(c.isBought(c.characters[1]));
    std::vector<kv::MeshRenderer*> parts;
    c.characters[1].obj->getComponentsInChildren(parts, true);
    // Without this, a character with no renderers would pass the loop below with nothing checked.
    ASSERT_FALSE(parts.empty());
    for (kv::MeshRenderer* part : parts) EXPECT_EQ(part->sharedMaterial, c.closeMaterial);
    s.toAvni();
    EXPECT_EQ(c.priceText->text(), std::to_string(menu_scenes::kAvniPrice));
}

TEST(Carousel, TheShopCanvasIsOneAndSurvivesSceneLoads) {
    Game g;
    g.load("MainMenu");
    const menu_scenes::ShopParts first = menu_scenes::liveShop();
    ASSERT_TRUE(first.root);
    g.load("SelectionScene");
    g.load("Game");
    g.load("SelectionScene");
    EXPECT_EQ(menu_scenes::liveShop().root, first.root);
    // A second canvas built by one of the scene loads would bring its own manager, so the count
    // catches a duplicate that comparing the roots would miss.
    EXPECT_EQ(g.engine.findObjectsOfType<ShopManager>(true).size(), 1u);
}

// ---- rating and feedback ------------------------------------------------------------------

TEST(Rating, StarsLightUpToTheOneTappedAndOfferThanksOrAVisit) {
    Game g;
    // A value other than 4 is stored first, so that reading 4 after the load proves the panel
    // wrote it.
    g.prefs().setInt("Rating", 1);
    g.load("ModeSelection");
    RateUs* rate = g.find<RateUs>();
    ASSERT_TRUE(rate);
    EXPECT_EQ(g.prefs().getInt("Rating", 0), 4) << "the panel always opens on five stars";
    struct Case {
        int r;
        int lit;
        bool thanks;
    };
    // Ratings count from 0, so r lights r + 1 stars, held between 0 and 5: 2 lights three, 9
    // lights five and -1 none. The split lies between 2 and 3: up to 2 offers thanks, from 3 on a
    // visit.
    const Case cases[] = {{4, 5, false}, {2, 3, true},  {3, 4, false},
                          {0, 1, true},  {9, 5, false}, {-1, 0, true}};
    ASSERT_TRUE(g.tap("Rate"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        // Only 0 to 4 have a star to tap, named from 1 to 5; the other values go straight to the
        // method.
        if (c.r >= 0 && c.r <= 4)
            ASSERT_TRUE(g.tap("Star " + std::to_string(c.r + 1)));
        else
            rate->GiveRating(c.r);
        int lit = 0;
        for (const auto& star : rate->stars) lit += star->activeSelf() ? 1 : 0;
        EXPECT_EQ(lit, c.lit);
        EXPECT_EQ(rate->ThanksBtn->activeSelf(), c.thanks);
        EXPECT_EQ(rate->VisitBtn->activeSelf(), !c.thanks);
        // The number is stored as given, even 9 or -1, although the stars shown are limited. The
        // fallback of -9 matches no row, so a missing write would be noticed.
        EXPECT_EQ(g.prefs().getInt("Rating", -9), c.r);
    }
}

TEST(Rating, TheFeedbackMailIsOnePercentEncodedAddress) {
    Game g;
    g.load("ModeSelection");
    ASSERT_TRUE(g.tap("Rate"));
    ASSERT_TRUE(g.tap("Feedback"));
    const auto& urls = kv::Device::of(g.engine).openedUrls();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0],
              "mailto:feedback@kestrova.example?subject=Kestrova%20Game%20Feedback&body=Please%20Type%20Your%"
              "20Feedback%21");
    // Nothing in a subject can add a field or end the address early.
    RateUs* rate = g.find<RateUs>();
    // Encoding works on bytes, so the two UTF-8 bytes of the accented letter become %C3%BC. The &
    // and = in the body become %26 and %3D and stay part of its text, while the @ is kept in the
    // address but encoded in the body.
    ASSERT_TRUE(rate->sendemail("a@b.example", "A&B? #1 \"q\" \xC3\xBC", "x=1&cc=evil@example"));
    EXPECT_EQ(
        urls.back(),
        "mailto:a@b.example?subject=A%26B%3F%20%231%20%22q%22%20%C3%BC&body=x%3D1%26cc%3Devil%40example");
}

// ---- damaged stored values ----------------------------------------------------------------

TEST(StoredValues, OutOfRangeValuesStartEveryScreenSensibly) {
    struct Case {
        const char* key;
        int value;
    };
    const Case cases[] = {{"Player", 7},        {"Player", -1}, {"magnetgadget", 9}, {"shieldgadget", -3},
                          {"jetpackgadget", 9}, {"Control", 5}, {"coin", -500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
        // A new game for each row keeps one damaged value from hiding or causing the effect of
        // another.
        Game g;
        g.prefs().setInt(c.key, c.value);
        for (const char* scene : {"MainMenu", "SelectionScene", "Game", "ModeSelection"}) {
            g.load(scene);
            g.frames(30);
            // Staying put is part of the check: a bad value must not send the player to another
            // scene.
            EXPECT_EQ(g.scene(), scene);
        }
        g.load("SelectionScene");
        CharacterSelection* carousel = g.find<CharacterSelection>();
        // This matters most for the stored players 7 and -1, neither of which is a place in the
        // list.
        EXPECT_GE(carousel->current, 0);
        EXPECT_LT(carousel->current, static_cast<int>(carousel->characters.size()));
        ASSERT_TRUE(g.tap("Upgrades"));
        GadgetManager* gadgets = g.find<GadgetManager>();
        for (const kv::Ref<kv::Text>& label :
             {gadgets->MagnetCoinText, gadgets->JetpackCoinText, gadgets->shieldcoinsText})
            EXPECT_FALSE(label->text().empty());
        EXPECT_NE(g.object("Value", "Coins")->getComponent<kv::Text>()->text().front(), '-')
            << "a debt never shows";
    }
}

// ---- the whole journey ------------------------------------------------------------------

TEST(MenuPilot, AfterAFallenRunItGoesHomeAndAroundAgain) {
    Game g;
    // The pilot lives in the persistent scene because it has to outlast the scene loads it brings
    // about.
    g.engine.persistentScene().createObject("Pilot")->addComponent<MenuPilot>();
    g.load("Game");
    PlayerMovement* runner = nullptr;
    // The search may also return runners that are switched off, so the one active in the scene is
    // picked; ending another one's run would not end the game.
    for (PlayerMovement* p : g.engine.findObjectsOfType<PlayerMovement>())
        if (p->gameObject().activeInHierarchy()) runner = p;
    ASSERT_TRUE(runner);
    // Clearing the flag directly stands in for a crash, so the test need not wait for an obstacle.
    runner->isAlive = false;
    g.seconds(45.0f);
    const std::vector<std::string> expected{"Game", "ModeSelection", "SelectionScene", "Game"};
    EXPECT_EQ(g.entered(), expected) << "declined, game over, Home, the hub, the shop, the run again";
}

TEST(MenuPilot, PlaysTheJourneyFromLaunchToTheRunThroughTheInputPath) {
    const std::string prefs = freshPrefsPath();
    {
        // The store is opened, committed and closed within its own block, so the file is complete
        // before the program below opens it.
        auto store = kv::PrefsStore::open(prefs);
        store->setInt("coin", 100000);
        store->commit();
    }
    const test_support::ProgramRun game = test_support::runGame(
        {"--headless", "--autoplay", "--frames", "2600", "--seed", "1", "--prefs", prefs});
    const nlohmann::json run = test_support::summaryOf(game.out);
    ASSERT_TRUE(run.is_object()) << game.out << game.err;
    std::vector<std::string> names;
    std::vector<int> frames;
    for (const auto& s : run["scenes"]) {
        names.push_back(s["name"]);
        frames.push_back(s["frame"]);
    }
    const std::vector<std::string> expected{"Launch", "MainMenu", "ModeSelection", "SelectionScene", "Game"};
    // This must be a stopping check: the frame numbers below are indexed by place in this list,
    // and a shorter journey would be read past its end.
    ASSERT_EQ(names, expected);
    EXPECT_NE(run["consent"], "required") << "the pilot answers the consent form";
    // Frames count at 60 a second, so 660 is the splash's 11 s, and the 45 on top are the least
    // the answer to the notice may take.
    EXPECT_GE(frames[1], 660 + 45) << "the notice waits for the pilot's accept, then 9 s + 2 s of splash";
    EXPECT_GE(frames[2] - frames[1], 480) << "play waits 8 s";
    EXPECT_GE(frames[3] - frames[2], 420 + 112) << "the runner waits 7 s, then the bar fills";
    EXPECT_EQ(run["player"], 1);
    // Which gadget the pilot upgrades is left open; one level in either is enough.
    EXPECT_GE(run["gadgets"]["magnet"].get<int>() + run["gadgets"]["shield"].get<int>(), 1);
    EXPECT_EQ(run["scene"], "Game");
    auto store = kv::PrefsStore::open(prefs);
    EXPECT_EQ(store->getInt(menu_scenes::kAvniBoughtKey, 0), 1);
    // Strictly less than what her price alone would leave, so at least one upgrade was paid for
    // from the same wallet.
    EXPECT_LT(store->getInt("coin", 0), 100000 - menu_scenes::kAvniPrice);
}

}  // namespace
