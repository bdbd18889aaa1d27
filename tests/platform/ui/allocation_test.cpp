// Steady frames of a busy screen allocate nothing: layout, hit tests, presses, text and the draw lists.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include <imgui.h>

#include "platform/core/alloc_counter.h"
#include "platform/ui/gui.h"
#include "support/ui_world.h"

namespace kv {
namespace {

using test::UiWorld;

// Dear ImGui allocates through its own hooks, not operator new; count those too.
std::atomic<uint64_t> imguiAllocations{0};
void* countingAlloc(size_t size, void*) {
    imguiAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void countingFree(void* p, void*) {
    std::free(p);
}

uint64_t allAllocations() {
    return heapAllocations() + imguiAllocations.load();
}

// Writes a changing frame counter as the frame-rate label would, through a stack buffer.
class CounterLabel : public Component {
  public:
    void OnGUI() override {
        char text[32];
        const int n =
            std::snprintf(text, sizeof text, "FPS%d", static_cast<int>(engine().time().frameCount() % 1000));
        gui::Style style;
        style.fontSize = 80;
        gui::label({200, 200, 400, 200}, std::string_view(text, static_cast<size_t>(n)), style);
    }
};

TEST(UiAllocations, UnchangedAndChangingFramesOfABusyScreenAllocateNothing) {
    ImGui::SetAllocatorFunctions(countingAlloc, countingFree);
    {
        // The counters must see allocations at all, or the zero below would prove nothing.
        const uint64_t probe = heapAllocations();
        int* volatile p = new int(1);
        delete p;
        ASSERT_GT(heapAllocations(), probe);

        UiOptions options;
        options.buildDrawDataHeadless = true;  // the draw lists are built as if a window were there
        UiWorld world({1920, 1080}, options);
        GameObject* canvas = world.canvas();
        Text* score = nullptr;
        Text* loading = nullptr;
        Image* bar = nullptr;
        Button* first = nullptr;
        for (int i = 0; i < 12; ++i) {
            Button* b =
                world.button("Button" + std::to_string(i), canvas, {0.1f + 0.07f * i, 0.2f}, {80, 60});
            b->image()->setSprite(Sprite::roundedRect(12));
            GameObject* label = world.widget("Label", &b->gameObject(), {0.5f, 0.5f}, {80, 60});
            label->addComponent<Text>()->setText("<b>Go</b> " + std::to_string(i));
            world.widget("Icon", &b->gameObject(), {0, 1}, {20, 20})
                ->addComponent<Image>()
                ->setSprite(Sprite::glyph(static_cast<SpriteIcon>(1 + i)));
            if (!first) first = b;
        }
        score = world.widget("Score", canvas, {0.5f, 0.9f}, {400, 60})->addComponent<Text>();
        loading = world.widget("Loading", canvas, {0.5f, 0.6f}, {400, 60})->addComponent<Text>();
        bar = world.widget("Bar", canvas, {0.5f, 0.5f}, {600, 30})->addComponent<Image>();
        bar->type = ImageType::Filled;
        Image* timer = world.widget("Timer", canvas, {0.8f, 0.5f}, {100, 100})->addComponent<Image>();
        timer->setSprite(Sprite::circle());
        timer->type = ImageType::Filled;
        timer->fillMethod = FillMethod::Radial360;
        world.engine.createObject("fps")->addComponent<CounterLabel>();

        auto frame = [&](int i) {
            score->setNumber(1000 + i % 50);  // changes every frame, as the run score does
            char text[40];
            const int n = std::snprintf(text, sizeof text, "<size=35>%d%%</size>", i % 100);
            loading->setText(std::string_view(text, static_cast<size_t>(n)));
            bar->setFillAmount(static_cast<float>(i % 100) / 100.0f);
            timer->setFillAmount(static_cast<float>(i % 37) / 37.0f);
            if (i % 10 == 0) world.ui->pointerDown(0, UiWorld::centreOf(&first->gameObject()));
            if (i % 10 == 5) world.ui->pointerUp(0, {1, 1});
            world.ui->isPointerOverUi({960, 540});
            world.frame();
        };
        for (int i = 0; i < 120; ++i) frame(i);  // warm-up: every length and shape seen once
        ASSERT_GT(world.ui->stats().drawn, 30);
        ASSERT_GT(imguiAllocations.load(), 0u);

        const uint64_t before = allAllocations();
        for (int i = 0; i < 240; ++i) frame(i);
        EXPECT_EQ(allAllocations() - before, 0u);

        // With nothing changing, nothing is laid out again either.
        const uint64_t layouts = score->layoutCount();
        for (int i = 0; i < 30; ++i) world.frame();
        EXPECT_EQ(score->layoutCount(), layouts);
    }
    ImGui::SetAllocatorFunctions([](size_t s, void*) { return std::malloc(s); },
                                 [](void* p, void*) { std::free(p); });
}

}  // namespace
}  // namespace kv
