// The characters as the shop and the main menu show them, in the real scenes: what the player owns
// in its own colours and a locked one as a silhouette, whatever path led there, and the menu's
// standing runner the one just chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/support/game_session.h"
#include "menus/CharacterSelection.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "scenes/menu/shop_canvas.h"

namespace {

using app_test::Game;
using app_test::screenAt;

// Drags left across half the screen's width, from 0.72 to 0.22 at mid height. It checks nothing
// itself, so callers must let frames pass and then look at the carousel or the stored choice.
void toAvni(Game& g) {
    g.drag(screenAt(0.72f, 0.5f), screenAt(0.22f, 0.5f));
}

// One part wearing closeMaterial is enough for false. A character with no parts would fall through
// to true, so the expectation on parts is what reports that case.
bool inColour(CharacterSelection& carousel, int index) {
    std::vector<kv::MeshRenderer*> parts;
    carousel.characters[static_cast<size_t>(index)].obj->getComponentsInChildren(parts, true);
    EXPECT_FALSE(parts.empty());
    for (kv::MeshRenderer* part : parts)
        if (part->sharedMaterial == carousel.closeMaterial) return false;
    return true;
}

struct LookCase {
    const char* name;
    int coins;
    bool avniBought;  // before the screen opens
    // An index into the carousel's characters: 0 is Jan, 1 is Avni.
    int chosen;       // stored before the screen opens
    // A plain function pointer, so the lambdas in the case table can capture nothing and get all
    // they need from the Game.
    void (*path)(Game&);
    bool avniInColour;
    const char* label;  // the carousel button's, with Avni centred
};

void checkLook(const LookCase& c) {
    Game g;
    // All three values must be in the store before the scene loads, because each case is about
    // what the screen makes of stored state.
    g.prefs().setInt("coin", c.coins);
    g.prefs().setInt(menu_scenes::kAvniBoughtKey, c.avniBought ? 1 : 0);
    g.prefs().setInt("Player", c.chosen);
    g.load("SelectionScene");
    // An ASSERT that fails inside a path returns from that path only; the checks below still run.
    c.path(g);
    CharacterSelection& carousel = *g.find<CharacterSelection>();
    // Back from the coin panel centres the chosen character again.
    if (carousel.current != 1 && Game::shown(g.object("CanvasShop"))) toAvni(g);
    g.frames(2);
    // Stops here if another character is centred, since the button's label belongs to the centred
    // one.
    ASSERT_EQ(carousel.current, 1);
    EXPECT_EQ(inColour(carousel, 1), c.avniInColour);
    EXPECT_TRUE(inColour(carousel, 0)) << "Jan is owned from the start";
    EXPECT_EQ(carousel.selectButtonText->text(), c.label);
}

TEST(CharacterLooks, OwnedShowsInColourAndLockedAsASilhouetteOnEveryPath) {
    // The 100 coins are too few for Avni, so the press leads to the coin panel, while the last
    // case holds exactly the price and one press both buys and chooses.
    const LookCase cases[] = {
        {"locked", 0, false, 0, toAvni, false, "Buy"},
        {"locked, after a press it cannot pay", 100, false, 0,
         [](Game& g) {
             toAvni(g);
             ASSERT_TRUE(g.tap("SelectButton"));
             ASSERT_TRUE(Game::shown(g.object("Buycoinspanel")));
         },
         false, "Buy"},
        {"locked, after More coins and Back", 100, false, 0,
         [](Game& g) {
             toAvni(g);
             ASSERT_TRUE(g.tap("SelectButton"));
             ASSERT_TRUE(g.tap("Back", "Card"));
         },
         false, "Buy"},
        {"locked, after the coin button and Back", 100, false, 0,
         [](Game& g) {
             toAvni(g);
             ASSERT_TRUE(g.tap("MoreCoins"));
             ASSERT_TRUE(g.tap("Back", "Card"));
         },
         false, "Buy"},
        {"bought and chosen, after a restart", 0, true, 1, [](Game&) {}, true, "Chosen"},
        {"bought, after a restart", 0, true, 0, toAvni, true, "Choose"},
        {"bought in this visit", menu_scenes::kAvniPrice, false, 0,
         [](Game& g) {
             // Starts locked with the price in hand, so the change to colour has to happen on the
             // open screen, without a reload.
             toAvni(g);
             ASSERT_TRUE(g.tap("SelectButton"));
         },
         true, "Chosen"},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        checkLook(c);
    }
}

void checkMenuAfterChoice(int coins, bool avniBought) {
    Game g;
    g.prefs().setInt("coin", coins);
    g.prefs().setInt(menu_scenes::kAvniBoughtKey, avniBought ? 1 : 0);
    g.load("MainMenu");
    // Jan must be standing first, or the final checks would not prove that the runner changed.
    ASSERT_TRUE(Game::shown(g.object("Jan", "Runners")));
    ASSERT_TRUE(g.tap("Shop"));
    ASSERT_TRUE(g.tap("Characters"));
    toAvni(g);
    ASSERT_TRUE(g.tap("SelectButton"));
    // The fallback of 0 makes a choice that was never stored fail here.
    ASSERT_EQ(g.prefs().getInt("Player", 0), 1);
    ASSERT_TRUE(g.tap("Close", "TopBar"));
    g.frames(2);
    EXPECT_TRUE(Game::shown(g.object("Avni", "Runners")));
    EXPECT_FALSE(Game::shown(g.object("Jan", "Runners")));
}

TEST(CharacterLooks, TheMenuShowsTheCharacterJustChosen) {
    struct Case {
        const char* name;
        int coins;
        bool avniBought;
    };
    const Case cases[] = {
        {"chosen from the owned", 0, true},
        {"bought and chosen in one press", menu_scenes::kAvniPrice, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checkMenuAfterChoice(c.coins, c.avniBought);
    }
}

}  // namespace
