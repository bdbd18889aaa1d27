// The coin counter's pop: it swells and settles back to its size when the count grows, and stays
// still when the count is rewritten unchanged or goes down.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/text.h"
#include "widgets/count_pop.h"

namespace {

// Runs a CountPop inside a headless engine, frame by frame, and judges it by the scale it leaves
// on transforms. Each PopCase moves the watched Text from one count to another; the parameterized
// test then tracks the largest scale and whether the component ever reported popping, and checks
// that both end at rest. A separate test changes the count again during a pop.
struct PopCase {
    const char* name;
    long long from;
    long long to;
    bool pops;
};

class CountPopTest : public testing::TestWithParam<PopCase> {};

TEST_P(CountPopTest, PopsOnlyWhenTheCountGrowsAndSettlesAtFullSize) {
    const PopCase& c = GetParam();
    kv::Engine engine(kv::EngineConfig{.headless = true});
    engine.registerScene("pop", [](kv::Scene&) {});
    engine.loadSceneNow("pop");
    kv::GameObject* pill = engine.createObject("Pill");
    kv::GameObject* label = engine.createObject("Value", pill);
    engine.beginBuild();
    auto* text = label->addComponent<kv::Text>();
    text->setNumber(c.from);
    auto* pop = pill->addComponent<widgets::CountPop>();
    pop->watched = text;
    pop->target = pill;
    engine.endBuild();
    // One frame passes with the starting count on show, so the change below reaches a component
    // that is already running.
    engine.runFrame(1.0 / 60.0);

    text->setNumber(c.to);
    // Starting at 1 makes this record swelling only; in the still cases it must come out as
    // exactly 1.
    float largest = 1.0f;
    bool everPopping = false;
    // Half a second covers the whole pop at 60 frames a second.
    for (int frame = 0; frame < 30; ++frame) {
        engine.runFrame(1.0 / 60.0);
        largest = std::max(largest, pill->transform().localScale().x);
        everPopping = everPopping || pop->popping();
    }
    EXPECT_EQ(everPopping, c.pops);
    if (c.pops)
        EXPECT_GT(largest, 1.1f);
    else
        EXPECT_EQ(largest, 1.0f);
    EXPECT_FALSE(pop->popping());
    // Compared exactly, so the pop has to finish on a scale of 1 and not merely near it.
    EXPECT_EQ(pill->transform().localScale(), glm::vec3(1.0f));
    // The label is a child of the pill and holds the component, but the scaling belongs to the
    // target, so its own local scale stays 1.
    EXPECT_EQ(label->transform().localScale(), glm::vec3(1.0f));
}

// The names become test name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Counts, CountPopTest,
                         testing::Values(PopCase{"Grows", 3, 4, true}, PopCase{"FirstCoin", 0, 1, true},
                                         PopCase{"SameValueAgain", 5, 5, false},
                                         PopCase{"GoesDown", 9, 0, false}),
                         [](const testing::TestParamInfo<PopCase>& info) { return info.param.name; });

TEST(CountPop, ANewCoinMidPopStartsItAgainAndItStillEndsAtFullSize) {
    kv::Engine engine(kv::EngineConfig{.headless = true});
    engine.registerScene("pop", [](kv::Scene&) {});
    engine.loadSceneNow("pop");
    kv::GameObject* label = engine.createObject("Value");
    engine.beginBuild();
    auto* text = label->addComponent<kv::Text>();
    text->setNumber(0);
    auto* pop = label->addComponent<widgets::CountPop>();
    // No target is set here, and the checks below expect the component's own object to be scaled.
    pop->watched = text;
    engine.endBuild();
    engine.runFrame(1.0 / 60.0);
    text->setNumber(1);
    for (int frame = 0; frame < 10; ++frame) engine.runFrame(1.0 / 60.0);
    text->setNumber(2);
    for (int frame = 0; frame < 10; ++frame) engine.runFrame(1.0 / 60.0);
    // A third of a second in, a single pop would be over; the second coin restarted it.
    EXPECT_TRUE(pop->popping());
    // Ten frames after the second coin, about 0.17 s, the label must still be larger than its
    // resting size.
    EXPECT_GT(label->transform().localScale().x, 1.0f);
    for (int frame = 0; frame < 30; ++frame) engine.runFrame(1.0 / 60.0);
    EXPECT_FALSE(pop->popping());
    EXPECT_EQ(label->transform().localScale(), glm::vec3(1.0f));
}

}  // namespace
