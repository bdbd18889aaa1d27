// The GL path: widgets and labels drawn into a real window's framebuffer. Skips without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "platform/core/loaded_libraries.h"
#include "platform/ui/gui.h"
#include "support/ui_world.h"

namespace kv {
namespace {

// Draws a small canvas through the real GL path and reads the pixels back. GlWindow brings up SDL,
// a window and a context and keeps the cause when one of them fails, so the test can skip with a
// reason. The test then builds widgets on a fixed-scale canvas, clears to blue, runs one frame and
// samples points whose colours follow from the anchors. The process-wide screen size is set to the
// window's size, so that widget space and the viewport agree.
class GlWindow {
  public:
    GlWindow(int width, int height) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            // Returning here leaves both handles null, so ok() is false and the destructor has
            // only SDL_Quit() to run.
            reason_ = std::string("no display: ") + SDL_GetError();
            return;
        }
        // GL attributes affect only windows and contexts made after they are set, so they come
        // before SDL_CreateWindow().
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow("ui test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                   SDL_WINDOW_OPENGL);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        // A failed window leaves context_ null too, so this one check covers both failures.
        if (!context_) reason_ = std::string("no GL 3.3 context: ") + SDL_GetError();
        pinLoadedLibrariesForLeakReports();
    }
    // Torn down in reverse order of creation: the context, its window, then SDL itself.
    ~GlWindow() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    bool ok() const { return context_ != nullptr; }
    const std::string& reason() const { return reason_; }

  private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string reason_;
};

// Screen is process-wide; put it back however the test ends.
struct ScreenSizeGuard {
    // The destructor puts back 1280x720, the default size of UiWorld, and not the size found on
    // entry.
    ScreenSizeGuard(int w, int h) { Screen::setSize(w, h); }
    ~ScreenSizeGuard() { Screen::setSize(1280, 720); }
};

struct Pixel {
    int r, g, b;
};

TEST(UiScreenshot, WidgetsAndLabelsReachTheFramebuffer) {
    constexpr int kWidth = 320, kHeight = 240;
    GlWindow window(kWidth, kHeight);
    if (!window.ok()) GTEST_SKIP() << window.reason();

    ScreenSizeGuard screen(kWidth, kHeight);
    // Locals are destroyed in reverse order, so the engine and its UI system go while the GL
    // context still exists.
    Engine engine(EngineConfig{.headless = false});
    auto& ui = engine.addSystem(std::make_unique<UiSystem>(engine));
    engine.registerScene("ui", [](Scene&) {});
    engine.loadSceneNow("ui");
    GameObject* canvasObject = engine.createObject("Canvas");
    auto* canvas = canvasObject->addComponent<Canvas>();
    // Takes the window size out of the scale, which would otherwise shrink the label, sized in
    // units, on a window this small.
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvasObject->addComponent<RectTransform>();
    // Left half red, bottom-right quarter a green bar filled to half its width from the left.
    GameObject* red = engine.createObject("Red", canvasObject);
    auto* rt = red->addComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {0.5f, 1};
    rt->sizeDelta = {0, 0};
    red->addComponent<Image>()->color = {1, 0, 0, 1};
    GameObject* bar = engine.createObject("Bar", canvasObject);
    auto* barRect = bar->addComponent<RectTransform>();
    barRect->anchorMin = {0.5f, 0};
    barRect->anchorMax = {1, 0.5f};
    barRect->sizeDelta = {0, 0};
    auto* barImage = bar->addComponent<Image>();
    barImage->color = {0, 1, 0, 1};
    barImage->type = ImageType::Filled;
    // With no size delta the bar is its anchor box, x 160 to 320, so half of it ends at x 240: the
    // sample at 200 lies in the fill, the one at 300 beyond it.
    barImage->setFillAmount(0.5f);
    GameObject* title = engine.createObject("Title", canvasObject);
    title->addComponent<RectTransform>()->anchorAt({0.75f, 0.75f}, {160, 120});
    auto* text = title->addComponent<Text>();
    text->setText("<size=40>OK</size>");
    text->alignment = TextAnchor::MiddleCenter;

    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 1, 1);
    // Cleared before the frame, as the widgets are drawn over it; no widget is blue, so blue marks
    // what was left undrawn.
    glClear(GL_COLOR_BUFFER_BIT);
    engine.runFrame(1.0 / 60.0);
    ASSERT_TRUE(ui.drawingToGl());
    EXPECT_GT(ui.stats().drawn, 0);

    std::vector<unsigned char> pixels(kWidth * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL holds an error until it is read, so this can also catch one left by the drawing and not
    // just by the read-back.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // GL rows start at the bottom, like widget space.
    auto at = [&](int x, int y) {
        // Four bytes a pixel and 320 pixels a row: point 200, 60 starts at byte (60 * 320 + 200) *
        // 4 = 77600.
        const unsigned char* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
        return Pixel{p[0], p[1], p[2]};
    };
    auto expectColour = [&](int x, int y, Pixel want) {
        const Pixel got = at(x, y);
        EXPECT_NEAR(got.r, want.r, 8) << x << "," << y;
        EXPECT_NEAR(got.g, want.g, 8) << x << "," << y;
        EXPECT_NEAR(got.b, want.b, 8) << x << "," << y;
    };
    expectColour(80, 120, {255, 0, 0});  // left half
    expectColour(200, 60, {0, 255, 0});  // filled part of the bar
    expectColour(300, 60, {0, 0, 255});  // unfilled part shows the clear colour
    // The clear colour has no red or green, so high values in both mark the label. The area
    // searched lies inside the label's rect, x 160 to 320 and y 120 to 240.
    int light = 0;                       // the label's white glyphs in the top-right quarter
    for (int y = 130; y < 230; ++y)
        for (int x = 170; x < 310; ++x)
            if (at(x, y).r > 200 && at(x, y).g > 200) ++light;
    EXPECT_GT(light, 50);

    // Kept for a person to look at; flipped because PNG rows start at the top.
    const std::filesystem::path dir = KESTROVA_TEST_TMP;
    std::filesystem::create_directories(dir);
    stbi_flip_vertically_on_write(1);
    // Reached even when a colour check has failed, since EXPECT does not end the test, so the
    // picture is there to explain the failure.
    stbi_write_png((dir / "ui_screenshot.png").string().c_str(), kWidth, kHeight, 4, pixels.data(),
                   kWidth * 4);
}

}  // namespace
}  // namespace kv
