// Text widgets: rich-text tags, formatting only on change, layout sizes, GUI labels.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <imgui.h>

#include "platform/log/log.h"
#include "platform/ui/gui.h"
#include "platform/ui/rich_text.h"
#include "support/ui_world.h"

namespace kv {
namespace {

using test::UiWorld;

// Runs written as "text@size", with "b" for bold and "#rrggbb" for a colour, joined by "|".
std::string describe(std::string_view text, const std::vector<TextRun>& runs) {
    // Run offsets index into text, so it has to be the very string that was parsed. Tags vanish
    // from the output because no run covers them.
    std::string out;
    for (const TextRun& r : runs) {
        if (!out.empty()) out += "|";
        // The cast cuts the size to a whole number, which is why a size of 22.5 is expected as
        // @22.
        out += std::string(text.substr(r.begin, r.end - r.begin)) + "@" +
               std::to_string(static_cast<int>(r.size));
        if (r.bold) out += "b";
        if (r.hasColor) {
            // Room for the #, six digits and the closing zero.
            char hex[8];
            // Channels are floats from 0 to 1; adding a half rounds to the nearest byte, so a
            // product just under 128 prints as 80 and not 7f.
            std::snprintf(hex, sizeof hex, "#%02x%02x%02x", static_cast<int>(r.color.r * 255 + 0.5f),
                          static_cast<int>(r.color.g * 255 + 0.5f), static_cast<int>(r.color.b * 255 + 0.5f));
            out += hex;
        }
    }
    return out;
}

// The expected runs use the notation of describe(); an empty string means that no run came out.
struct TagCase {
    const char* text;
    const char* runs;
};

// Parsing starts at size 14 and regular weight, so @14 marks text that no size tag has changed. A
// tag that can't be used becomes ordinary text of the run around it: in <b>a</size>b</b> the stray
// </size> is kept, the bold run goes on across it, and only </b> ends it.
TEST(RichText, TagsBecomeStyledRunsAndAnythingElseStaysVisible) {
    const TagCase cases[] = {
        {"<size=35>50%</size>", "50%@35"},  // the loading screen's percentage
        {"<size=35>100%</size>", "100%@35"},
        {"plain", "plain@14"},
        {"a<size=20>b</size>c", "a@14|b@20|c@14"},
        {"<size=30><b>x</b>y</size>z", "x@30b|y@30|z@14"},
        {"<size=22.5>x</size>", "x@22"},
        {"<size=35>open to the end", "open to the end@35"},
        {"<b>bold</b> and not", "bold@14b| and not@14"},
        {"<color=#ff8000>hot</color>", "hot@14#ff8000"},
        {"<color=red>r</color>", "r@14#ff0000"},
        {"<size=abc>x</size>", "<size=abc>x</size>@14"},  // malformed: shown as typed
        {"<size=0>x</size>", "<size=0>x</size>@14"},
        {"<size=-4>x", "<size=-4>x@14"},
        {"a</b>b", "a</b>b@14"},                // closes nothing
        {"<b>a</size>b</b>", "a</size>b@14b"},  // closes the wrong tag
        {"5 < 6 > 4", "5 < 6 > 4@14"},
        {"<i>slant</i>", "<i>slant</i>@14"},  // unsupported tag
        {"trailing <", "trailing <@14"},
        {"", ""},
        {"<size=40></size>", ""},
    };
    // Shared by the cases, so parseRichText() has to replace what the vector held; otherwise the
    // empty text would still show the runs of the case before it.
    std::vector<TextRun> runs;
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.text);
        parseRichText(c.text, 14.0f, false, runs);
        EXPECT_EQ(describe(c.text, runs), c.runs);
    }
}

// Of the 20 opening tags 16 are taken and the last 4 are shown. Those have the same style as the
// x, so all of it is one bold run, starting at offset 16 * 3 = 48.
TEST(RichText, DeepNestingBeyondTheTagStackIsShownLiterally) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "<b>";
    text += "x";
    std::vector<TextRun> runs;
    parseRichText(text, 10.0f, false, runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(text.substr(runs[0].begin, runs[0].end - runs[0].begin), "<b><b><b><b>x");
}

TEST(TextWidget, TheSameValueAgainChangesNothingAndCostsNoLayout) {
    UiOptions options;
    // Makes a headless frame build its draw data, so that text is laid out and layoutCount()
    // moves.
    options.buildDrawDataHeadless = true;
    UiWorld world({1280, 720}, options);
    GameObject* canvas = world.canvas();
    Text* score = world.widget("Score", canvas, {0.5f, 0.5f}, {300, 60})->addComponent<Text>();
    score->setNumber(1234);
    EXPECT_EQ(score->text(), "1234");
    world.frame();
    // Read after the first frame, so the loop below is measured against a widget already laid out.
    const uint64_t revision = score->revision(), layouts = score->layoutCount();
    EXPECT_EQ(layouts, 1u);
    // Both setters lead to the same string, and neither may count as a change.
    for (int i = 0; i < 10; ++i) {
        score->setNumber(1234);
        score->setText("1234");
        world.frame();
    }
    EXPECT_EQ(score->revision(), revision);
    EXPECT_EQ(score->layoutCount(), layouts);

    // Too large for 32 bits, so it shows that the number keeps its full width. The second of the
    // two frames must add no layout.
    score->setNumber(-987654321012LL);
    EXPECT_EQ(score->text(), "-987654321012");
    world.frame();
    world.frame();
    EXPECT_EQ(score->layoutCount(), layouts + 1);
    // A new width re-wraps once.
    score->gameObject().getComponent<RectTransform>()->sizeDelta.x = 500;
    world.frame();
    world.frame();
    EXPECT_EQ(score->layoutCount(), layouts + 2);
}

TEST(TextWidget, SizesTagsAndWrappingShapeTheMeasuredBlock) {
    UiWorld world;
    Text text;
    text.fontSize = 20;
    text.setText("<size=35>50%</size>");
    EXPECT_NEAR(text.measure(0).y, 35.0f, 0.01f);
    // A plain field changes here without a new setText(), and measure() still has to take it into
    // account.
    text.richText = false;
    EXPECT_NEAR(text.measure(0).y, 20.0f, 0.01f);  // the tags are now characters of a 20-unit line
    // All 19 characters of the string now count, against three before.
    EXPECT_GT(text.measure(0).x, 150.0f);

    text.richText = true;
    text.setText("one two three four five six");
    const glm::vec2 line = text.measure(0);
    // Two lines at 40 percent of the full width hold too little for the text, so a third is
    // needed: 3 * 20 = 60 units. A width of 0, as in the line above, means no limit.
    const glm::vec2 wrapped = text.measure(line.x * 0.4f);
    EXPECT_NEAR(line.y, 20.0f, 0.01f);
    EXPECT_GE(wrapped.y, 60.0f);  // at least three lines
    EXPECT_LE(wrapped.x, line.x * 0.4f + 0.01f);
    text.setText("first\nsecond");
    EXPECT_NEAR(text.measure(0).y, 40.0f, 0.01f);
    // With wrapping off, even a limit of 10 units leaves the six words on one line.
    text.wrap = false;
    text.setText("one two three four five six");
    EXPECT_NEAR(text.measure(10).y, 20.0f, 0.01f);
}

TEST(TextWidget, BoldIsWiderThanRegularInTheRealFaces) {
    UiWorld world;
    // Ends the test when a font failed to load, since the built-in font would then stand in and
    // the comparison would say nothing about the real faces.
    ASSERT_TRUE(world.ui->fontError().empty()) << world.ui->fontError();
    Text regular, bold;
    regular.setText("Game Paused");
    bold.setText("Game Paused");
    bold.fontStyle = FontStyle::Bold;
    EXPECT_GT(bold.measure(0).x, regular.measure(0).x);
}

TEST(UiFonts, AMissingFontFileIsReportedByNameAndTheBuiltInFontIsUsed) {
    // Created before the world, so that messages logged while the world is being built are
    // recorded too.
    log::Capture capture;
    UiOptions options;
    options.boldFont = "/nonexistent/kestrova/Bold.ttf";
    UiWorld world({1280, 720}, options);
    EXPECT_NE(world.ui->fontError().find("/nonexistent/kestrova/Bold.ttf"), std::string::npos);
    EXPECT_TRUE(capture.contains("/nonexistent/kestrova/Bold.ttf"));
    // Only the bold path is broken: bold still gets a usable font, and one distinct from the
    // regular face.
    EXPECT_NE(world.ui->font(FontStyle::Bold, 20), nullptr);
    EXPECT_NE(world.ui->font(FontStyle::Normal, 20), world.ui->font(FontStyle::Bold, 20));
}

// Records labels from OnGUI the way the frame-rate display does.
class LabelProbe : public Component {
  public:
    void OnGUI() override {
        // OnGUI runs for a layout pass and a repaint pass. The text differs between them, so a
        // label queued in the wrong pass would show by its words.
        const bool repaint = engine().guiPass() == GuiPass::Repaint;
        const bool queued = gui::label({200, 200, 400, 200}, repaint ? "FPS60" : "layout pass", style);
        (repaint ? repaintResult : layoutResult) = queued;
    }
    gui::Style style;
    // Each flag starts as the opposite of what the test expects, so the checks fail if either pass
    // did not run.
    bool layoutResult = true, repaintResult = false;
};

TEST(GuiLabels, LabelsAreQueuedOnlyInTheRepaintPassAndLastForTheFrame) {
    UiOptions options;
    options.buildDrawDataHeadless = true;
    UiWorld world({1280, 720}, options);
    auto* probe = world.engine.createObject("fps")->addComponent<LabelProbe>();
    probe->style.fontSize = 80;
    // No OnGUI is in progress here, so the label is refused and must be absent from the list
    // checked below.
    EXPECT_FALSE(gui::label({0, 0, 10, 10}, "outside OnGUI"));
    world.frame();
    EXPECT_FALSE(probe->layoutResult);
    EXPECT_TRUE(probe->repaintResult);
    ASSERT_EQ(world.ui->labels().size(), 1u);
    EXPECT_EQ(world.ui->labels()[0].text, "FPS60");
    EXPECT_EQ(world.ui->labels()[0].rect, (gui::Rect{200, 200, 400, 200}));
    EXPECT_FLOAT_EQ(world.ui->labels()[0].style.fontSize, 80.0f);
    // Drawn from the top-left of its rect in +Y-down pixels.
    const ImDrawData* data = world.ui->drawData();
    ASSERT_NE(data, nullptr);
    // Start far beyond any vertex, so the loop ends with the top-left corner of everything drawn.
    float minX = 1e9f, minY = 1e9f;
    int vertices = 0;
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
            minX = std::min(minX, v.pos.x);
            minY = std::min(minY, v.pos.y);
            ++vertices;
        }
    EXPECT_GT(vertices, 0);
    // The tolerance leaves room for the space around a glyph. If y were taken as upwards, the rect
    // would start at 720 - 400 = 320 and break the limit of 230 below.
    EXPECT_NEAR(minX, 200.0f, 12.0f);
    EXPECT_GE(minY, 199.0f);
    EXPECT_LT(minY, 230.0f);
    // A disabled component gets no OnGUI call, so an empty list shows that the labels of the frame
    // before were dropped.
    probe->setEnabled(false);
    world.frame();
    EXPECT_TRUE(world.ui->labels().empty());
}

}  // namespace
}  // namespace kv
