// Widget layout: anchors, pivots and margins, canvas scaling to desktop and phone screens, rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "support/ui_world.h"

namespace kv {
namespace {

using test::UiWorld;

// Checks the arithmetic that turns anchors, pivots and canvas scale into screen rectangles. Rects
// are first computed against a hand-made parent, then canvas scales for given screen sizes, and
// last whole widget trees are built in a UiWorld, laid out and read back through screenBounds().
// The tree tests call layout() after each change to a transform and before they read bounds or
// test points. A rect's x and y are its lower-left corner and y grows upwards. The helper compares
// the four fields one by one, so a failure tells which of them is off.
void expectRect(const UiRect& actual, const UiRect& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

// The expected rect is in the parent's coordinates, so it includes the parent's own origin of 100,
// 50.
struct RectCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    UiRect expected;
};

// The size is the anchor span times the parent size, plus sizeDelta; the pivot point lies at the
// pivot's fraction of that span, moved by the position. For the stretched bar the width is 400 -
// 40 = 360 and the height 0 + 24; its pivot sits at x = 100 + 200 = 300, y = 50 + 8 = 58, so the
// left edge is 300 - 180 = 120. In the last case a span of 200 and a delta of -300 leave a width
// of -100, which is kept and not clamped, and x becomes 300 + 50 = 350.
TEST(RectTransformLayout, AnchorsPivotAndSizeDeltaPlaceTheRectInItsParent) {
    const UiRect parent{100, 50, 400, 200};
    const RectCase cases[] = {
        {"centred fixed size",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 40},
         {250, 130, 100, 40}},
        {"centred and moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {30, -20},
         {100, 40},
         {280, 110, 100, 40}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {80, 30}, {110, 210, 80, 30}},
        {"bottom-right corner, pivot bottom-right",
         {1, 0},
         {1, 0},
         {1, 0},
         {-5, 5},
         {60, 20},
         {435, 55, 60, 20}},
        {"stretch to fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 400, 200}},
        {"stretch with 10-unit margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {110, 60, 380, 180}},
        {"stretched bar along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-40, 24}, {120, 58, 360, 24}},
        {"pivot off-centre changes where the size grows",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {50, 50},
         {300, 150, 50, 50}},
        {"negative size delta past the anchors",
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {-300, 10},
         {350, 145, -100, 10}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so no object or field value carries over.
        UiWorld world;
        RectTransform* rt = world.engine.createObject("w")->addComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.sizeDelta;
        // The parent rect is handed in directly, so no canvas or scale takes part and no layout()
        // is needed.
        expectRect(rt->computeRect(parent), c.expected);
    }
}

// The expected value is pixels per canvas unit; match runs from 0 for width alone to 1 for height
// alone.
struct ScaleCase {
    glm::vec2 screen;
    float match;
    float expected;
};

// The canvas keeps its default mode, and the expected values follow from a reference of 1280x720.
// At 2400x1080 the ratios are 2400 / 1280 = 1.875 and 1080 / 720 = 1.5; a match of 0.5 gives the
// square root of their product, about 1.677, and not their mean of 1.6875.
TEST(CanvasScaling, ReferenceResolutionMapsOntoScreensByWidthHeightOrBoth) {
    const ScaleCase cases[] = {
        {{1280, 720}, 0.5f, 1.0f},
        {{1920, 1080}, 0.5f, 1.5f},
        {{1920, 1080}, 0.0f, 1.5f},
        {{2400, 1080}, 0.0f, 1.875f},                    // a tall phone matched by width
        {{2400, 1080}, 1.0f, 1.5f},                      // ...and by height
        {{2400, 1080}, 0.5f, std::sqrt(1.875f * 1.5f)},  // log-space blend of the two
        {{1560, 720}, 1.0f, 1.0f},                       // 19.5:9 phone: height decides
        {{800, 480}, 0.0f, 0.625f},                      // small old phone
        {{640, 720}, 0.5f, std::sqrt(0.5f)},             // half as wide, as high
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        Canvas canvas;
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.scaleFor(c.screen), c.expected, 1e-4f);
    }
    // In this mode the screen size has no say: the factor comes back unchanged.
    Canvas fixed;
    fixed.scaleMode = CanvasScaleMode::ConstantPixelSize;
    fixed.scaleFactor = 2.0f;
    EXPECT_FLOAT_EQ(fixed.scaleFor({2400, 1080}), 2.0f);
}

struct ScreenCase {
    glm::ivec2 screen;
    float match;
};

// A HUD laid out for 1280x720 keeps its corners on the screen's corners on every screen, at the
// canvas scale, and a centred panel stays centred.
TEST(CanvasScaling, CornerAnchoredWidgetsFollowTheScreenCorners) {
    const ScreenCase screens[] = {{{1280, 720}, 0.5f},  {{1920, 1080}, 0.5f}, {{2400, 1080}, 1.0f},
                                  {{2340, 1080}, 0.5f}, {{1600, 720}, 0.0f},  {{800, 480}, 0.5f}};
    for (const ScreenCase& sc : screens) {
        SCOPED_TRACE(testing::Message() << sc.screen.x << "x" << sc.screen.y);
        UiWorld world(sc.screen);
        GameObject* canvas = world.canvas("Canvas", 0, sc.match);
        GameObject* pause = world.widget("Pause", canvas, {0, 1}, {80, 80}, {20, -20});
        GameObject* coins = world.widget("Coins", canvas, {1, 1}, {200, 60}, {-10, -10});
        GameObject* panel = world.widget("Panel", canvas, {0.5f, 0.5f}, {600, 400});
        world.ui->layout();
        // The scale is taken from the canvas, as the table test above already pins it down; here
        // only its use is checked. At 2400x1080 matched by height it is 1.5, so Pause, 80 units a
        // side and 20 in from the corner, lands at x 30, y 1080 - 150 = 930 and is 120 pixels a
        // side.
        const float s = canvas->getComponent<Canvas>()->scaleFor(glm::vec2(sc.screen));
        const float w = static_cast<float>(sc.screen.x), h = static_cast<float>(sc.screen.y);
        // Pivot equals the anchor, so the offset places that corner of the widget.
        expectRect(pause->getComponent<RectTransform>()->screenBounds(),
                   {20 * s, h - 100 * s, 80 * s, 80 * s}, 0.05f);
        // Coins hangs from the top-right corner: its left edge is 10 + 200 units in from the
        // right, its bottom 10 + 60 below the top.
        expectRect(coins->getComponent<RectTransform>()->screenBounds(),
                   {w - 210 * s, h - 70 * s, 200 * s, 60 * s}, 0.05f);
        expectRect(panel->getComponent<RectTransform>()->screenBounds(),
                   {w / 2 - 300 * s, h / 2 - 200 * s, 600 * s, 400 * s}, 0.05f);
    }
}

// On the default 1280x720 screen the scale is 1, so Frame covers x 440 to 840 and y 260 to 460,
// with its pivot at 640, 360.
TEST(CanvasScaling, NestedWidgetsLayOutInsideTheirParentAndFollowItsRotationAndScale) {
    UiWorld world;
    GameObject* canvas = world.canvas();
    GameObject* frame = world.widget("Frame", canvas, {0.5f, 0.5f}, {400, 200});
    GameObject* inner = world.engine.createObject("Inner", frame);
    auto* rt = inner->addComponent<RectTransform>();
    rt->stretchToParent();
    // On a stretched rect the delta is shared by both sides: 20 units come off left and right, 10
    // off top and bottom.
    rt->sizeDelta = {-40, -20};
    world.ui->layout();
    expectRect(rt->screenBounds(), {460, 270, 360, 180});

    // A quarter turn about Z swaps the bounds' sides around the pivot; the child turns along.
    frame->transform().setLocalEulerAngles({0, 0, 90});
    world.ui->layout();
    expectRect(frame->getComponent<RectTransform>()->screenBounds(), {540, 160, 200, 400}, 0.01f);
    expectRect(rt->screenBounds(), {550, 180, 180, 360}, 0.01f);
    EXPECT_TRUE(rt->containsScreenPoint({640, 530}));   // inside the turned rect, outside the unturned one
    EXPECT_FALSE(rt->containsScreenPoint({800, 360}));  // inside the unturned rect only

    // The rotation goes back to zero first, so the scale is tested alone; half size about the
    // pivot gives 200x100 around 640, 360.
    frame->transform().setLocalEulerAngles({0, 0, 0});
    frame->transform().setLocalScale({0.5f, 0.5f, 1});
    world.ui->layout();
    expectRect(frame->getComponent<RectTransform>()->screenBounds(), {540, 310, 200, 100});

    // Scaled to nothing: no area left to hit.
    frame->transform().setLocalScale({0, 0, 1});
    world.ui->layout();
    // The point is the pivot itself, the one place a collapsed rect still touches.
    EXPECT_FALSE(frame->getComponent<RectTransform>()->containsScreenPoint({640, 360}));
}

// UnderPlain has a RectTransform and an Image, but its parent has no RectTransform, which cuts it
// off from the canvas; Loose has no canvas above it at all. The point tested is the screen centre,
// where both are anchored.
TEST(CanvasScaling, ObjectsWithoutARectTransformAndObjectsOutsideCanvasesAreNoWidgets) {
    UiWorld world;
    GameObject* canvas = world.canvas();
    GameObject* plain = world.engine.createObject("Plain", canvas);  // no RectTransform
    GameObject* under = world.widget("UnderPlain", plain, {0.5f, 0.5f}, {100, 100});
    under->addComponent<Image>();
    GameObject* loose = world.widget("Loose", nullptr, {0.5f, 0.5f}, {100, 100});
    loose->addComponent<Image>();
    world.ui->layout();
    EXPECT_EQ(world.ui->stats().widgets, 1);  // the canvas itself
    EXPECT_FALSE(world.ui->isPointerOverUi({640, 360}));
}

}  // namespace
}  // namespace kv
