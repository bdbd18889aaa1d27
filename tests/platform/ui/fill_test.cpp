// Filled images: the visible part for horizontal, vertical and radial fills, and what reaches the draw list.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <imgui.h>

#include "platform/ui/fill_geometry.h"
#include "support/ui_world.h"

namespace kv {
namespace {

using test::UiWorld;

// Checks filled images at three levels: the pure geometry functions, the clamping of the fill
// amount, and the vertices that reach Dear ImGui's draw data. The geometry tests compare
// rectangles and polygons with tables in UI coordinates, where y grows upwards. The drawing tests
// build a headless UiWorld with draw data switched on, run a frame and then measure the vertices
// through drawnBounds, where y grows downwards. The frame has to come after the image's settings
// change, since the draw data shows the state of the last frame run.
struct LinearCase {
    const char* name;
    FillMethod method;
    int origin;
    float amount;
    UiRect expected;
};

TEST(FillGeometry, LinearFillsShowTheAmountFromTheirOrigin) {
    // Spans x 10 to 110 and y 20 to 70. A quarter from the right starts at 110 - 25 = 85, and half
    // from the top at 70 - 25 = 45. An empty fill from the top keeps its edge there, at y = 70
    // with height 0.
    const UiRect r{10, 20, 100, 50};
    const LinearCase cases[] = {
        {"quarter from the left", FillMethod::Horizontal, kOriginLeft, 0.25f, {10, 20, 25, 50}},
        {"quarter from the right", FillMethod::Horizontal, kOriginRight, 0.25f, {85, 20, 25, 50}},
        {"half from the bottom", FillMethod::Vertical, kOriginBottom, 0.5f, {10, 20, 100, 25}},
        {"half from the top", FillMethod::Vertical, kOriginTop, 0.5f, {10, 45, 100, 25}},
        {"empty", FillMethod::Horizontal, kOriginLeft, 0.0f, {10, 20, 0, 50}},
        {"below zero clamps to empty", FillMethod::Vertical, kOriginTop, -3.0f, {10, 70, 100, 0}},
        {"above one clamps to full", FillMethod::Horizontal, kOriginRight, 1.7f, {10, 20, 100, 50}},
    };
    for (const LinearCase& c : cases) {
        SCOPED_TRACE(c.name);
        const UiRect got = linearFillRect(r, c.method, c.origin, c.amount);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(got.width, c.expected.width, 1e-4f);
        EXPECT_NEAR(got.height, c.expected.height, 1e-4f);
    }
}

// One radial fill and the polygon it should give. With y upwards, clockwise from the bottom
// midpoint heads for the left corner.
struct RadialCase {
    const char* name;
    UiRect rect;
    int origin;
    float amount;
    bool clockwise;
    std::vector<glm::vec2> expected;  // centre first, then the outline in sweep order
};

TEST(FillGeometry, RadialFillsSweepFromTheirOriginThroughTheCorners) {
    const UiRect sq{0, 0, 100, 100};
    // In the wide case a sixteenth of a turn is 22.5 degrees, whose tangent is about 0.414. It is
    // multiplied by the half width of 100, not the half height of 50, so the edge ends at x =
    // 58.6. The angle is thus measured as on a square and then stretched with the rect, which is
    // why an eighth ends on a corner whatever the proportions.
    const RadialCase cases[] = {
        {"nothing", sq, kRadialBottom, 0.0f, true, {}},
        {"an eighth ends on the corner", sq, kRadialBottom, 0.125f, true, {{50, 50}, {50, 0}, {0, 0}}},
        {"a quarter clockwise from the bottom",
         sq,
         kRadialBottom,
         0.25f,
         true,
         {{50, 50}, {50, 0}, {0, 0}, {0, 50}}},
        {"a quarter counter-clockwise",
         sq,
         kRadialBottom,
         0.25f,
         false,
         {{50, 50}, {50, 0}, {100, 0}, {100, 50}}},
        {"half from the top",
         sq,
         kRadialTop,
         0.5f,
         true,
         {{50, 50}, {50, 100}, {100, 100}, {100, 0}, {50, 0}}},
        {"three quarters from the right",
         sq,
         kRadialRight,
         0.75f,
         true,
         {{50, 50}, {100, 50}, {100, 0}, {0, 0}, {0, 100}, {50, 100}}},
        {"full from the left",
         sq,
         kRadialLeft,
         1.0f,
         true,
         {{50, 50}, {0, 50}, {0, 100}, {100, 100}, {100, 0}, {0, 0}, {0, 50}}},
        {"a sixteenth on a wide rect sweeps by angle",
         {0, 0, 200, 100},
         kRadialBottom,
         0.0625f,
         true,
         {{100, 50}, {100, 0}, {100.0f - 100.0f * std::tan(3.14159265f / 8.0f), 0}}},
    };
    for (const RadialCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The caller supplies the storage and gets back the number of points used. A full turn in
        // the table takes seven: the centre, the start, four corners and the start again.
        glm::vec2 out[kMaxRadialPoints];
        const size_t n = radialFillPolygon(c.rect, c.origin, c.amount, c.clockwise, out);
        // Has to stop the test on a mismatch, because the loop below indexes the expected points
        // up to n.
        ASSERT_EQ(n, c.expected.size());
        for (size_t i = 0; i < n; ++i) {
            EXPECT_NEAR(out[i].x, c.expected[i].x, 1e-3f) << "point " << i;
            EXPECT_NEAR(out[i].y, c.expected[i].y, 1e-3f) << "point " << i;
        }
    }
}

// Sums the triangles between the first point and each pair of neighbours on the outline. The
// absolute value makes it independent of the sweep direction, and fewer than three points give 0.
// For the quarter {50,50}, {50,0}, {0,0}, {0,50} it adds 1250 + 1250 = 2500, a quarter of 100x100.
float fanArea(const glm::vec2* p, size_t n) {
    float area = 0.0f;
    for (size_t i = 1; i + 1 < n; ++i) {
        const glm::vec2 a = p[i] - p[0], b = p[i + 1] - p[0];
        area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

// Each eighth of a turn is one corner-to-midpoint triangle, so whole eighths cover exactly that share.
TEST(FillGeometry, WholeEighthsOfARadialFillCoverTheirShareOfAnyRect) {
    // Square, wide and tall, one of them with a negative y. For 300x40 one eighth is a triangle
    // with legs 150 and 20, area 1500, which is 12000 / 8.
    const UiRect rects[] = {{0, 0, 100, 100}, {5, -7, 300, 40}, {0, 0, 30, 90}};
    for (const UiRect& r : rects)
        for (int origin = 0; origin < 4; ++origin)
            for (int eighths = 1; eighths <= 8; ++eighths)
                for (bool clockwise : {true, false}) {
                    glm::vec2 out[kMaxRadialPoints];
                    const size_t n = radialFillPolygon(r, origin, eighths / 8.0f, clockwise, out);
                    EXPECT_NEAR(fanArea(out, n), r.width * r.height * eighths / 8.0f,
                                r.width * r.height * 1e-4f)
                        << r.width << "x" << r.height << " origin " << origin << " eighths " << eighths;
                }
}

TEST(ImageFill, FillAmountIsClampedOnEveryWrite) {
    Image image;
    image.setFillAmount(0.5f);
    // 0.5 + 0.75 would be 1.25, so the stored value has to be cut to 1.
    image.setFillAmount(image.fillAmount() + 0.75f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
    image.setFillAmount(-0.2f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.0f);
    // NaN fails both comparisons of an ordinary clamp and would pass through it, so it needs
    // handling of its own; it must end up as 0.
    image.setFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.0f);
}

// Bounds of what the widgets put into the draw list, in draw-list pixels (+Y down).
struct Bounds {
    // Starts inside out so that the first vertex replaces all four limits. With no vertices they
    // stay that way, so callers check the count before using them.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    int vertices = 0;
};

// Merges the vertices of the whole draw data, so a test should have just the one widget on screen.
// Absent draw data gives the same empty result as a frame in which nothing visible was drawn.
Bounds drawnBounds(const UiSystem& ui) {
    Bounds b;
    const ImDrawData* data = ui.drawData();
    if (!data) return b;
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
            // Anti-aliasing fringes fade to transparent; the shape itself is what counts.
            if ((v.col >> IM_COL32_A_SHIFT & 0xFF) == 0) continue;
            b.minX = std::min(b.minX, v.pos.x);
            b.maxX = std::max(b.maxX, v.pos.x);
            b.minY = std::min(b.minY, v.pos.y);
            b.maxY = std::max(b.maxY, v.pos.y);
            ++b.vertices;
        }
    return b;
}

// One filled image and the part of its widget that should be covered, independent of the widget's
// size and position.
struct DrawCase {
    const char* name;
    SpriteShape shape;
    FillMethod method;
    int origin;
    float amount;
    // Expected bounds as fractions of the widget's screen rect (x right, y down from its top).
    float x0, y0, x1, y1;
};

// A 200x100 widget at the bottom-left of a 1280x720 screen: the draw list is +Y down, so the
// widget spans y 520..620 there, and a bottom-origin fill must grow up from 620.
TEST(ImageFill, FilledImagesDrawOnlyTheirVisiblePart) {
    const DrawCase cases[] = {
        {"full rect", SpriteShape::Rect, FillMethod::Horizontal, kOriginLeft, 1.0f, 0, 0, 1, 1},
        {"left 30%", SpriteShape::Rect, FillMethod::Horizontal, kOriginLeft, 0.3f, 0, 0, 0.3f, 1},
        {"right 30%", SpriteShape::Rect, FillMethod::Horizontal, kOriginRight, 0.3f, 0.7f, 0, 1, 1},
        {"bottom 40%", SpriteShape::Rect, FillMethod::Vertical, kOriginBottom, 0.4f, 0, 0.6f, 1, 1},
        {"top 40% of a rounded bar", SpriteShape::RoundedRect, FillMethod::Vertical, kOriginTop, 0.4f, 0, 0,
         1, 0.4f},
        {"radial quarter from the top, clockwise", SpriteShape::Rect, FillMethod::Radial360, kRadialTop,
         0.25f, 0.5f, 0, 1, 0.5f},
        {"radial half of a circle from the bottom", SpriteShape::Circle, FillMethod::Radial360, kRadialBottom,
         0.5f, 0, 0, 0.5f, 1},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        UiOptions options;
        options.buildDrawDataHeadless = true;
        UiWorld world({1280, 720}, options);
        GameObject* canvas = world.canvas();
        // Lies 100 pixels above the bottom edge, at y 100 to 200 counted upwards, which becomes
        // 720 - 200 = 520 to 720 - 100 = 620 in the draw list.
        GameObject* bar = world.widget("Bar", canvas, {0, 0}, {200, 100}, {0, 100});
        auto* image = bar->addComponent<Image>();
        Sprite sprite;
        sprite.shape = c.shape;
        sprite.cornerRadius = 20;
        image->setSprite(sprite);
        image->type = ImageType::Filled;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->setFillAmount(c.amount);
        world.frame();
        const Bounds b = drawnBounds(*world.ui);
        // Without vertices the bounds are still inside out and the comparisons below would mean
        // nothing.
        ASSERT_GT(b.vertices, 0);
        const float tol = 2.5f;  // anti-aliasing mitres reach a pixel or two past sharp corners
        // For the left 30% the right edge is 200 * 0.3 = 60. For the bottom 40% the top edge is
        // 520 + 100 * 0.6 = 580, with the lower edge staying at 620.
        EXPECT_NEAR(b.minX, 0 + 200 * c.x0, tol);
        EXPECT_NEAR(b.maxX, 0 + 200 * c.x1, tol);
        EXPECT_NEAR(b.minY, 520 + 100 * c.y0, tol);
        EXPECT_NEAR(b.maxY, 520 + 100 * c.y1, tol);
    }
}

TEST(ImageFill, AnEmptyFillOrATransparentColourDrawsNothing) {
    UiOptions options;
    options.buildDrawDataHeadless = true;
    UiWorld world({1280, 720}, options);
    GameObject* canvas = world.canvas();
    auto* image = world.widget("Bar", canvas, {0.5f, 0.5f}, {200, 100})->addComponent<Image>();
    image->type = ImageType::Filled;
    image->setFillAmount(0.0f);
    world.frame();
    EXPECT_EQ(drawnBounds(*world.ui).vertices, 0);
    // One percent must already draw something, which also shows that the zero before came from the
    // empty fill and not from a widget that fails to draw.
    image->setFillAmount(0.01f);
    world.frame();
    EXPECT_GT(drawnBounds(*world.ui).vertices, 0);
    // The fill stays at one percent, so the alpha alone has to suppress the drawing.
    image->color.a = 0.0f;
    world.frame();
    EXPECT_EQ(drawnBounds(*world.ui).vertices, 0);
}

// Texture sprites map their region over the widget; a fill shows the matching part of the region.
TEST(ImageFill, TextureRegionsMapOntoTheWidgetAndFollowTheFill) {
    UiOptions options;
    options.buildDrawDataHeadless = true;
    UiWorld world({1280, 720}, options);
    GameObject* canvas = world.canvas();
    auto* image = world.widget("Sheet", canvas, {0.5f, 0.5f}, {200, 100})->addComponent<Image>();
    // Texture 7 is just an id to look for in the draw commands. The region covers u 0.25 to 0.75
    // and v 0.5 to 1.
    image->setSprite(Sprite::region(7, {0.25f, 0.5f}, {0.75f, 1.0f}));
    // The right edge in u follows the fill: at half, 0.25 + 0.5 * 0.5 = 0.5. The v range is the
    // same in both cases because the fill runs sideways.
    struct Case {
        float amount;
        float uMax;
    };
    for (const Case c : {Case{1.0f, 0.75f}, Case{0.5f, 0.5f}}) {
        SCOPED_TRACE(c.amount);
        image->type = ImageType::Filled;
        image->setFillAmount(c.amount);
        world.frame();
        const ImDrawData* data = world.ui->drawData();
        ASSERT_NE(data, nullptr);
        // Start values outside 0 to 1, so the first vertex read replaces them.
        float uMin = 9, uHigh = -9, vMin = 9, vMax = -9;
        bool usedTexture = false;
        for (int l = 0; l < data->CmdListsCount; ++l) {
            // Commands without elements draw nothing and must not count as use of the texture.
            for (const ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer)
                if (cmd.ElemCount > 0 && cmd.TextureId == reinterpret_cast<ImTextureID>(intptr_t{7}))
                    usedTexture = true;
            for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
                uMin = std::min(uMin, v.uv.x);
                uHigh = std::max(uHigh, v.uv.x);
                vMin = std::min(vMin, v.uv.y);
                vMax = std::max(vMax, v.uv.y);
            }
        }
        EXPECT_TRUE(usedTexture);
        EXPECT_NEAR(uMin, 0.25f, 1e-4f);
        EXPECT_NEAR(uHigh, c.uMax, 1e-4f);
        EXPECT_NEAR(vMin, 0.5f, 1e-4f);
        EXPECT_NEAR(vMax, 1.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace kv
