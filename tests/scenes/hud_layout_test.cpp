// The HUD laid out on landscape screens from 4:3 to 20:9: every panel and button on screen, buttons
// of one panel apart and big enough for a thumb, texts large enough to read and wide enough for
// the longest values they show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/rewarded_offer_panels.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "progress/Strings.h"
#include "runflow/uiManager.h"
#include "runner/ScoreScript.h"
#include "scenes/support/offer_scene.h"

namespace {

struct ScreenSize {
    int width, height;
};

struct ScreenGuard {
    explicit ScreenGuard(ScreenSize s) { kv::Screen::setSize(s.width, s.height); }
    ~ScreenGuard() { kv::Screen::setSize(1280, 720); }
};

bool inside(const kv::UiRect& r, ScreenSize s) {
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= s.width + 0.5f &&
           r.y + r.height <= s.height + 0.5f;
}

bool overlap(const kv::UiRect& a, const kv::UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

kv::UiRect bounds(kv::Component& widget) {
    return widget.gameObject().getComponent<kv::RectTransform>()->screenBounds();
}

// The longest values a run can show, written by the HUD's own operations.
void fillWidest(RunScene& w) {
    const Strings keys;
    w.score->currentScore = ScoreScript::kScoreCeiling + 1;
    w.score->coinscollected = ScoreScript::kRunCoinCeiling;
    w.prefs->setInt(keys.High_Score, ScoreScript::kScoreCeiling + 1);
    w.prefs->setInt(keys.coin, 2147483647);
    w.prefs->setInt(keys.FirstAid, 9999);
    uiManager& ui = *w.hud.ui;
    ui.pauseclicked();
    ui.showrevivemenu();
    w.hit();
    ui.ShowGameOverMenu();
    ui.reviveCountdownText->gameObject().setActive(true);
}

TEST(HudLayout, EveryPanelFitsAndReadsOnLandscapeScreens) {
    const ScreenSize sizes[] = {{1280, 720}, {2400, 1080}, {1600, 720}, {1024, 768}};
    for (const ScreenSize size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        ScreenGuard screen(size);
        OfferScene w;
        w.load();
        uiManager& ui = *w.hud.ui;
        fillWidest(w);
        const float pixelsPerUnit = w.hud.canvas->scaleFor({float(size.width), float(size.height)});
        const kv::Ref<kv::GameObject> panels[] = {ui.resumePanel,   ui.ResumeSettingPanel, ui.countdownpanel,
                                                  ui.ExitPanel,     ui.revivepanel,        ui.GameOverPanel,
                                                  w.offers.confirm, w.offers.loading};
        for (const kv::Ref<kv::GameObject>& panel : panels) {
            SCOPED_TRACE(panel->name());
            for (const kv::Ref<kv::GameObject>& other : panels) other->setActive(other == panel);
            w.widgets->layout();
            std::vector<kv::Button*> buttons;
            panel->getComponentsInChildren(buttons);
            std::vector<kv::Text*> texts;
            panel->getComponentsInChildren(texts);
            for (kv::Button* b : buttons) {
                const kv::UiRect r = bounds(*b);
                EXPECT_TRUE(inside(r, size)) << b->gameObject().name();
                // About 9 mm on a phone of this height at 400 dpi, and never under 60 pixels.
                EXPECT_GE(std::min(r.width, r.height), std::max(60.0f, size.height * 0.085f))
                    << b->gameObject().name();
                EXPECT_EQ(w.widgets->buttonAt(r.center()), b) << b->gameObject().name() << " is covered";
                for (kv::Button* c : buttons) {
                    if (c != b) {
                        EXPECT_FALSE(overlap(r, bounds(*c)))
                            << b->gameObject().name() << " / " << c->gameObject().name();
                    }
                }
            }
            for (kv::Text* t : texts) {
                if (t->text().empty()) continue;
                EXPECT_GE(t->fontSize * pixelsPerUnit, size.height / 32.0f) << t->text();
                const kv::UiRect local = t->gameObject().getComponent<kv::RectTransform>()->rect();
                EXPECT_LE(t->measure(0.0f).x, local.width + 0.5f)
                    << t->text() << " in " << t->gameObject().name();
            }
            // No HUD panel reaches the pause button, which stays pressable above the dimming layer;
            // the offer panels are modal and cover everything on purpose.
            const bool modal = panel == w.offers.confirm || panel == w.offers.loading;
            if (!modal) {
                EXPECT_FALSE(
                    overlap(bounds(*w.hud.pause), bounds(*panel.get()->getComponent<kv::RectTransform>())));
            }
        }
        EXPECT_TRUE(inside(bounds(*w.hud.pause), size));
    }
}

}  // namespace
