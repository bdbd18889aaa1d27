// The frame-rate label: its set-up, its text and what time scale does to it.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "diagnostics/FPSDisplay.h"
#include "platform/core/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace {

// Runs an engine with one FPSDisplay through frames of fixed length and checks the label's text,
// rect and style, and what reaches the gui layer. The constructor loads the scene, so `display` is
// set before a test runs its first frame. The scene function holds `this`, so the fixture has to
// stay where it was built.
struct FpsScene {
    kv::Engine engine;
    FPSDisplay* display = nullptr;
    explicit FpsScene(bool withUi = false) {
        if (withUi) engine.addSystem(std::make_unique<kv::UiSystem>(engine));
        engine.registerScene(
            "Any", [this](kv::Scene& s) { display = s.createObject("FPS")->addComponent<FPSDisplay>(); });
        engine.loadSceneNow("Any");
    }
};

// The text is cut by the length formatFloat returns, so the buffer needs no terminator.
std::string format(float v) {
    char buffer[32];
    return std::string(buffer, FPSDisplay::formatFloat(v, buffer, sizeof buffer));
}

TEST(FPSDisplay, StartAsksForSixtyAndSetsItsRectAndStyle) {
    FpsScene s;
    s.engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(s.engine.targetFrameRate(), 60);
    EXPECT_EQ(s.display->FpsRect, (kv::gui::Rect{200, 200, 400, 200}));
    EXPECT_EQ(s.display->style.fontSize, 80.0f);
}

TEST(FPSDisplay, FloatsReadAsTheirShortestExactDigits) {
    // The digits must read back as the same float: the neighbour just below 60 is 60 - 2^-18, and
    // 59.99999 would already be another float.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {60.0f, "60"},
        {59.999996f, "59.999996"},
        {0.5f, "0.5"},
        {1e20f, "1E+20"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::nanf(""), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(format(c.value), c.text);
}

TEST(FPSDisplay, LabelIsFpsAndTheRateWithNoSpace) {
    FpsScene s;
    for (int i = 0; i < 3; ++i) s.engine.runFrame(1.0 / 60.0);
    // The frame time is narrowed to float before the division, which gives 59.999996; dividing in
    // double and narrowing afterwards would give 60 and miss the exact compare.
    const float expected = 1.0f / static_cast<float>(1.0 / 60.0);
    EXPECT_EQ(s.display->fps, expected);
    EXPECT_EQ(std::string(s.display->labelText()), "FPS" + format(expected));
    EXPECT_EQ(s.display->labelText().substr(0, 5), "FPS59") << "no space, and 1/60 s reads as just under 60";
}

TEST(FPSDisplay, ReadsScaledTime) {
    FpsScene s;
    s.engine.time().setTimeScale(0.8f);
    s.engine.runFrame(1.0 / 60.0);
    // Scaled frame time is 0.8/60 s, so the rate reads 60 / 0.8 = 75.
    EXPECT_NEAR(s.display->fps, 1.25f * 60.0f, 1e-3f);
    s.engine.time().setTimeScale(0.0f);
    s.engine.runFrame(1.0 / 60.0);
    // With a scale of zero the frame time is zero, and 1/0 in floats is infinity.
    EXPECT_TRUE(std::isinf(s.display->fps));
    EXPECT_EQ(s.display->labelText(), "FPSInfinity");
}

TEST(FPSDisplay, DrawsOneLabelPerFrameThroughTheGuiLayer) {
    FpsScene s(true);
    s.engine.runFrame(1.0 / 60.0);
    const auto* ui = s.engine.services().get<kv::UiSystem>();
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->labels().size(), 1u) << "the layout pass draws nothing; the repaint pass draws once";
    EXPECT_EQ(ui->labels()[0].text, s.display->labelText());
    EXPECT_EQ(ui->labels()[0].rect, (kv::gui::Rect{200, 200, 400, 200}));
    EXPECT_EQ(ui->labels()[0].style.fontSize, 80.0f);
}

TEST(FPSDisplay, SteadyFramesAllocateNothing) {
    FpsScene s;
    // Ten frames first, so that one-time allocations are over before the counter is read.
    for (int i = 0; i < 10; ++i) s.engine.runFrame(1.0 / 60.0);
    const uint64_t before = kv::heapAllocations();
    for (int i = 0; i < 100; ++i) s.engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(kv::heapAllocations(), before);
}

}  // namespace
