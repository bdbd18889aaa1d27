// The day's best is read as the hub is built: it only changes in a run or a puzzle.
#include "scenes/menu/daily_buttons.h"

#include <string>

#include "goals/daily.h"
#include "menus/scenemangers.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "widgets/looks.h"

namespace menu_scenes {

using namespace widgets;

// Both buttons work alike: they record the choice in the engine's DailyChoice and then call the
// hub's ordinary entry for that mode.
void addDailyButtons(kv::GameObject& canvas, scenemangers& hub) {
    kv::Engine& engine = canvas.engine();
    // Whatever was chosen before, the hub is where the day's run or puzzle is chosen anew.
    goals::DailyChoice& choice = goals::DailyChoice::of(engine);
    choice = {};
    const kv::PrefsStore& store = kv::PrefsStore::of(engine);
    // One day string serves both lookups, so the best score and the stars belong to the same day
    // even if midnight passes in between.
    const std::string day = goals::today(engine);
    const int best = goals::dailyBest(store, day);
    // The listeners outlive this function, so they copy pointers; the hub and the choice must last
    // as long as the buttons.
    scenemangers* h = &hub;
    goals::DailyChoice* c = &choice;

    MadeButton run = makeButton(canvas, "DailyRun", {0.5f, 0.5f}, {330.0f, 64.0f}, {-210.0f, 198.0f},
                                buttonLook(palette::gold), kv::SpriteIcon::Star, "Daily run", 28.0f);
    run.button->onClick.addListener([h, c] {
        // The flags are set before the hub is called, so that what it starts can read them. The
        // other flag is cleared, so the run and the puzzle are not both chosen.
        c->run = true;
        c->puzzle = false;
        h->gameplay();
    });
    makeText(canvas, "DailyRunBest", {0.5f, 0.5f}, {330.0f, 30.0f}, {-210.0f, 144.0f}, 20.0f,
             best > 0 ? "Today's best: " + std::to_string(best) : "A new street every day",
             kv::TextAnchor::MiddleCenter, false, palette::text);

    const int stars = goals::dailyPuzzleStars(store, day);
    MadeButton puzzle = makeButton(canvas, "DailyPuzzle", {0.5f, 0.5f}, {330.0f, 64.0f}, {210.0f, 198.0f},
                                   buttonLook(palette::gold), kv::SpriteIcon::Car, "Daily puzzle", 28.0f);
    puzzle.button->onClick.addListener([h, c] {
        c->puzzle = true;
        c->run = false;
        h->ParkingJAm();
    });
    // Zero stars shows the invitation, 1 gives "Today: 1 star" and 3 gives "Today: 3 stars".
    makeText(canvas, "DailyPuzzleStars", {0.5f, 0.5f}, {330.0f, 30.0f}, {210.0f, 144.0f}, 20.0f,
             stars > 0 ? "Today: " + std::to_string(stars) + (stars == 1 ? " star" : " stars")
                       : "A new lot every day",
             kv::TextAnchor::MiddleCenter, false, palette::text);
}

}  // namespace menu_scenes
