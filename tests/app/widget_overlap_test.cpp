// No widget lies on another: every screen laid out at the phone shapes the game is played at, with
// each shown button, text, glyph and bar checked against every other. A text is measured by the
// lines it lays out, not by its rect, so a caption whose box is wide but whose words are short is
// judged by what the player sees. A widget inside another (a label on its button, a glyph in its
// pill) is meant to be there; so is a title's drop shadow. Widgets a panel or a dimming layer hides
// are not judged against the panel's.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/support/game_session.h"
#include "app/support/phone_shapes.h"
#include "platform/render/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

using app_test::Game;
using app_test::kPhoneShapes;
using app_test::ScreenGuard;
using app_test::Shape;

// Canvas units between two widgets that do not belong together: less and they read as one jammed
// block (a tip run into the percentage under it, a title against a counter's pill, a line of a
// card on its buttons). Words and glyphs under one parent are one composition (an icon and its
// caption, lines of a paragraph), and so are buttons under one parent (a pair of toggles), set
// close on purpose: they need only not run into each other.
constexpr float kGap = 12.0f;
constexpr float kSlack = 0.5f;  // rounding puts neighbours a fraction of a unit into each other

struct Box {
    kv::GameObject* object;
    kv::UiRect rect;  // screen pixels
    float scale;      // screen pixels per canvas unit
};

std::string describe(const kv::UiRect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

std::string label(const kv::GameObject& o) {
    std::string name = "\"" + o.name() + "\"";
    if (const kv::Transform* up = o.transform().parent()) name += " in \"" + up->gameObject().name() + "\"";
    if (const auto* text = o.getComponent<kv::Text>()) name += " (" + text->text() + ")";
    return name;
}

kv::UiRect toScreen(const kv::RectTransform& rt, glm::vec2 lo, glm::vec2 hi) {
    const glm::mat3& m = rt.localToScreen();
    const glm::vec3 a = m * glm::vec3(lo, 1.0f), b = m * glm::vec3(hi, 1.0f);
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

// The block of lines a text lays out, placed in its rect by its alignment, in screen pixels.
kv::UiRect inkOf(kv::Text& text, const kv::RectTransform& rt) {
    const kv::UiRect& r = rt.rect();
    const glm::vec2 size = glm::min(text.measure(text.wrap ? r.width : 0.0f), glm::vec2(r.width, 1e9f));
    const int a = static_cast<int>(text.alignment);
    const float fx = static_cast<float>(a % 3) * 0.5f;         // left, centre, right
    const float fy = 1.0f - static_cast<float>(a / 3) * 0.5f;  // upper, middle, lower
    const glm::vec2 lo{r.x + (r.width - size.x) * fx, r.y + (r.height - size.y) * fy};
    return toScreen(rt, lo, lo + size);
}

bool sameBlock(const kv::GameObject& a, const kv::GameObject& b) {
    const bool buttonA = a.getComponent<kv::Button>(), buttonB = b.getComponent<kv::Button>();
    return a.transform().parent() == b.transform().parent() && buttonA == buttonB;
}

bool isAncestor(const kv::GameObject& up, const kv::GameObject& o) {
    for (const kv::Transform* t = o.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &up) return true;
    return false;
}

// A drop shadow: a second text of the same value beside its original, a few units off.
bool isShadowPair(const kv::GameObject& a, const kv::GameObject& b) {
    // Two looks of one thing in one place (a star's dark and lit glyphs): one shows over the other.
    const auto* ra = a.getComponent<kv::RectTransform>();
    const auto* rb = b.getComponent<kv::RectTransform>();
    if (a.transform().parent() == b.transform().parent() && ra->rect() == rb->rect() &&
        ra->anchoredPosition == rb->anchoredPosition && !a.getComponent<kv::Text>() &&
        !b.getComponent<kv::Text>())
        return true;
    const auto* ta = a.getComponent<kv::Text>();
    const auto* tb = b.getComponent<kv::Text>();
    if (!ta || !tb || ta->text() != tb->text() || a.transform().parent() != b.transform().parent())
        return false;
    const glm::vec2 d = a.getComponent<kv::RectTransform>()->anchoredPosition -
                        b.getComponent<kv::RectTransform>()->anchoredPosition;
    return std::abs(d.x) <= 6.0f && std::abs(d.y) <= 6.0f;
}

// What the widget shows, or nothing: buttons by their rect, texts by their lines, glyphs, bars and
// pills (a rounded backing that holds a counter's icon and number).
bool boxOf(kv::GameObject& o, Box& out) {
    if (!o.activeInHierarchy()) return false;
    auto* rt = o.getComponent<kv::RectTransform>();
    if (!rt) return false;
    const kv::UiRect& local = rt->rect();
    if (local.width <= 0.0f || local.height <= 0.0f) return false;
    out.object = &o;
    out.scale = rt->screenBounds().height / local.height;
    if (auto* text = o.getComponent<kv::Text>()) {
        if (text->text().empty() || !text->isActiveAndEnabled() || text->color.a <= 0.0f) return false;
        out.rect = inkOf(*text, *rt);
        return true;
    }
    if (o.getComponent<kv::Button>()) {
        out.rect = rt->screenBounds();
        return true;
    }
    if (const auto* image = o.getComponent<kv::Image>(); image && image->isActiveAndEnabled()) {
        const bool glyph =
            image->sprite().shape == kv::SpriteShape::Icon && image->sprite().icon != kv::SpriteIcon::None;
        const bool bar = image->type == kv::ImageType::Filled;
        const kv::Sprite& sprite = image->sprite();
        const bool pill = sprite.shape == kv::SpriteShape::RoundedRect && sprite.outline <= 0.0f &&
                          !image->raycastTarget && o.transform().childCount() > 0;
        if ((glyph || bar || pill) && image->color.a > 0.3f) {
            out.rect = rt->screenBounds();
            return true;
        }
    }
    return false;
}

// Hidden behind something that is not itself a widget we judge: a panel's card over the HUD, a
// dimming layer, another canvas. A widget under a button is not hidden but overlapped. A text or a
// glyph takes no presses, so it stands where its nearest ancestor that does stands.
bool hidden(const Box& box, kv::UiSystem& ui) {
    std::vector<kv::UiRaycastHit> hits;
    ui.raycast(box.rect.center(), hits);
    const kv::GameObject* self = nullptr;
    for (const kv::UiRaycastHit& hit : hits)
        if (hit.object == box.object || isAncestor(*hit.object, *box.object)) {
            self = hit.object;
            break;
        }
    for (const kv::UiRaycastHit& hit : hits) {
        if (hit.object == self) return false;
        if (isAncestor(*box.object, *hit.object)) continue;
        Box other;
        if (!boxOf(*hit.object, other)) return true;
    }
    return false;
}

float gapBetween(const kv::UiRect& a, const kv::UiRect& b) {
    const float dx = std::max(a.x, b.x) - std::min(a.x + a.width, b.x + b.width);
    const float dy = std::max(a.y, b.y) - std::min(a.y + a.height, b.y + b.height);
    return std::max(dx, dy);  // negative: they overlap
}

struct Screen {
    const char* name;
    const char* scene;
    float settle;  // seconds for the scene to settle (the parking mode's loading overlay)
    // What the player does once the scene has settled, to reach the screen.
    std::function<void(Game&)> reach;
};

const Screen kScreens[] = {
    {"main menu", "MainMenu", 3.0f, [](Game&) {}},
    {"main menu settings", "MainMenu", 3.0f, [](Game& g) { EXPECT_TRUE(g.tap("Settings")); }},
    {"free coins", "MainMenu", 3.0f, [](Game& g) { EXPECT_TRUE(g.tap("FreeCoins")); }},
    {"menu shop", "MainMenu", 3.0f, [](Game& g) { EXPECT_TRUE(g.tap("Shop")); }},
    {"hub", "ModeSelection", 3.0f, [](Game&) {}},
    {"hub rating", "ModeSelection", 3.0f, [](Game& g) { EXPECT_TRUE(g.tap("Rate")); }},
    {"hub loading bar", "ModeSelection", 3.0f,
     [](Game& g) {
         EXPECT_TRUE(g.tap("Runner"));
         g.seconds(7.5f);  // past the mode's wait, into the bar
         EXPECT_TRUE(Game::shown(g.object("LoadingToGamePlay")));
     }},
    {"pre-run shop", "SelectionScene", 3.0f, [](Game&) {}},
    {"pre-run screen, shop closed", "SelectionScene", 3.0f,
     [](Game& g) { EXPECT_TRUE(g.tap("Close", "TopBar")); }},
    {"run", "Game", 3.0f, [](Game&) {}},
    {"run paused", "Game", 3.0f, [](Game& g) { EXPECT_TRUE(g.tap("PauseButton")); }},
    {"run settings", "Game", 3.0f,
     [](Game& g) {
         EXPECT_TRUE(g.tap("PauseButton"));
         EXPECT_TRUE(g.tap("Settings"));
     }},
    {"parking start", "QV_ParkingJam", 11.0f, [](Game&) {}},
    {"parking level", "QV_ParkingJam", 11.0f, [](Game& g) { EXPECT_TRUE(g.tap("Play")); }},
    {"parking paused", "QV_ParkingJam", 11.0f,
     [](Game& g) {
         EXPECT_TRUE(g.tap("Play"));
         EXPECT_TRUE(g.tap("Pause"));
     }},
};

TEST(WidgetOverlap, NoWidgetLiesOnAnotherOnAnyScreenAtAnyPhoneShape) {
    for (const Shape shape : kPhoneShapes) {
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(std::string(screen.name) + " at " + std::to_string(shape.width) + "x" +
                         std::to_string(shape.height));
            Game g;
            g.prefs().setInt("TutorialShown", 1);  // the first run's lessons are a screen of their own
            ScreenGuard guard(g, shape);
            g.load(screen.scene);
            g.seconds(screen.settle);
            screen.reach(g);
            g.seconds(1.0f);  // panels pop in
            kv::UiSystem& ui = *g.engine.services().get<kv::UiSystem>();
            ui.layout();
            std::vector<Box> boxes;
            g.engine.forEachObject([&](kv::GameObject& o) {
                Box box;
                if (boxOf(o, box) && !hidden(box, ui)) boxes.push_back(box);
            });
            if (boxes.size() < 4) {
                ADD_FAILURE() << "nothing shown to check";
                continue;
            }
            for (size_t i = 0; i < boxes.size(); ++i) {
                for (size_t j = i + 1; j < boxes.size(); ++j) {
                    const Box& a = boxes[i];
                    const Box& b = boxes[j];
                    if (isAncestor(*a.object, *b.object) || isAncestor(*b.object, *a.object) ||
                        isShadowPair(*a.object, *b.object))
                        continue;
                    const float gap = gapBetween(a.rect, b.rect) / a.scale;
                    EXPECT_GE(gap + kSlack, sameBlock(*a.object, *b.object) ? 0.0f : kGap)
                        << label(*a.object) << " at " << describe(a.rect) << " and " << label(*b.object)
                        << " at " << describe(b.rect) << " are " << gap << " units apart";
                }
            }
        }
    }
}

}  // namespace
