// Input timeline files: record then replay gives the same frames, and faulty files name file, line and
// reason.
#include "platform/input/input_timeline_file.h"

#include <SDL.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/input/support/sdl_events.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Checks the route from input events to a timeline file and back to frames. Recording tests feed
// window events to an InputSystem, save them, load the file and schedule it on a second input,
// whose frames must match the first as the lines frameState builds. Hand-written timelines go
// through parseInputTimeline and scheduleTimeline to touches, and a table of faulty texts checks
// the line and reason of each refusal. Tests that need a file get their own folder, named after
// the running test and emptied at the start, so this must be called from within a test.
fs::path freshDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests have a slash in their names, which would turn one folder name into
    // nested ones.
    for (char& c : name)
        if (c == '/') c = '_';
    const fs::path dir = fs::path(KESTROVA_TEST_TMP) / "input" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Everything game code can read from the input in one frame, as one line.
std::string frameState(const InputSystem& in) {
    std::ostringstream s;
    s << "touches";
    for (int i = 0; i < in.touchCount(); ++i) {
        const Touch& t = in.getTouch(i);
        s << " [" << t.fingerId << " " << static_cast<int>(t.phase) << " " << t.position.x << ","
          << t.position.y << " d" << t.deltaPosition.x << "," << t.deltaPosition.y << "]";
    }
    s << " mouse";
    for (int b = 0; b < InputSystem::kMouseButtons; ++b)
        s << " " << in.getMouseButtonDown(b) << in.getMouseButton(b) << in.getMouseButtonUp(b);
    s << " at " << in.mousePosition().x << "," << in.mousePosition().y << " keys";
    // Starts at 1 and so leaves out the key with value 0. Keys without a press, hold or release
    // are skipped, which keeps a failing line short enough to read.
    for (int k = 1; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        if (in.getKey(key) || in.getKeyDown(key) || in.getKeyUp(key))
            s << " " << keyName(key) << in.getKeyDown(key) << in.getKey(key) << in.getKeyUp(key);
    }
    // Nine significant digits are enough to tell any two floats apart, so a tilt that lost its
    // last bit in the file shows up here. The positions above were already written with the
    // stream's default of six.
    s.precision(9);
    s << " acc " << in.acceleration().x << "," << in.acceleration().y << "," << in.acceleration().z;
    s << " back " << in.backPressed() << " screen " << in.screenWidth() << "x" << in.screenHeight();
    return s.str();
}

TEST(InputRecording, ReplayingARecordedSessionGivesTheSameFrames) {
    // The session below maps a frame number to the events handed in just before that frame runs.
    // Frames without an entry get no new events.
    const fs::path file = freshDir() / "session.json";
    // What a player did, frame by frame, through the window's event feed.
    std::map<int, std::function<void(InputSystem&)>> session = {
        {1,
         [](InputSystem& in) {
             in.handleSdlEvent(test_events::mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 400));
         }},
        {3, [](InputSystem& in) { in.handleSdlEvent(test_events::mouseMotion(340, 380)); }},
        {4,
         [](InputSystem& in) {
             // A move and a release in one frame, at different positions, so the replay must keep
             // their order as well as their frame.
             in.handleSdlEvent(test_events::mouseMotion(360, 350));
             in.handleSdlEvent(test_events::mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 362, 349));
         }},
        {6, [](InputSystem& in) { in.handleSdlEvent(test_events::key(SDL_KEYDOWN, SDLK_LEFT)); }},
        {7, [](InputSystem& in) { in.handleSdlEvent(test_events::key(SDL_KEYUP, SDLK_LEFT)); }},
        {8, [](InputSystem& in) { in.handleSdlEvent(test_events::key(SDL_KEYDOWN, SDLK_e)); }},
        {9, [](InputSystem& in) { in.setScreenSize(1600, 900); }},
        {11,
         [](InputSystem& in) {
             in.handleSdlEvent(test_events::key(SDL_KEYUP, SDLK_e));
             InputEvent tilt;
             tilt.type = InputEventType::Tilt;
             // Values that have no short decimal form: rounding them on the way to the file would
             // change the frames compared at the end.
             tilt.vector = {0.123456789f, -0.987654321f, 0.1f / 3.0f};
             in.pushDeviceEvent(tilt);
         }},
        {12,
         [](InputSystem& in) {
             // The finger goes down and up before the same frame, so its end shows one frame
             // later. The replay has to spread the two events in the same way.
             in.handleSdlEvent(test_events::finger(SDL_FINGERDOWN, 5, 0.25f, 0.5f));
             in.handleSdlEvent(test_events::finger(SDL_FINGERUP, 5, 0.3f, 0.45f));
         }},
        {14, [](InputSystem& in) { in.handleSdlEvent(test_events::key(SDL_KEYDOWN, SDLK_ESCAPE)); }},
    };
    // The last entry is for frame 14, which leaves three quiet frames to show that nothing lingers
    // or arrives late.
    constexpr int kFrames = 18;
    std::vector<std::string> played;
    {
        Engine engine({.headless = true});
        InputSystem& input = InputSystem::install(engine);
        // Started before the first frame, so the recorded frame numbers begin at 0 like those of
        // the replay.
        input.startRecording(file);
        for (int f = 0; f < kFrames; ++f) {
            // The count comes first because session[f] on a missing frame would insert an empty
            // function, and calling that throws.
            if (session.count(f)) session[f](input);
            engine.runFrame(1.0 / 60.0);
            played.push_back(frameState(input));
        }
        for (const InputEvent& e : input.recorded())
            EXPECT_FALSE(e.type == InputEventType::TouchBegin && e.id == InputSystem::kKeySwipeFinger)
                << "swipes made from keys are made again on replay, not recorded";
    }  // shutting the engine down writes the file

    // The recording engine is gone by now. The file is read back just here because it is written
    // at shutdown.
    TimelineError error;
    const auto timeline = loadInputTimeline(file, error);
    ASSERT_TRUE(timeline) << error.text();
    // Runs without an engine: one poll stands for one frame, so frame f here lines up with frame f
    // of the recorded run.
    InputSystem replay;
    scheduleTimeline(*timeline, replay.script());
    for (int f = 0; f < kFrames; ++f) {
        replay.poll();
        EXPECT_EQ(frameState(replay), played[f]) << "frame " << f;
    }
}

TEST(InputRecording, ScriptedInputIsNotRecordedButScreenChangesAre) {
    const fs::path file = freshDir() / "r.json";
    InputSystem input;
    input.startRecording(file);
    // Events queued by a script count as played back and not as the player's, so neither the swipe
    // nor the back may reach the recording.
    input.script().swipe(SwipeDirection::Up).back();
    input.setScreenSize(800, 600);
    for (int i = 0; i < 6; ++i) input.poll();
    // Six polls cover the four frames of the swipe and the back after it, so scripted events had
    // the chance to be recorded; still the size change is the one entry.
    ASSERT_EQ(input.recorded().size(), 1u);
    EXPECT_EQ(input.recorded()[0].type, InputEventType::ScreenSize);
    std::string error;
    ASSERT_TRUE(input.saveRecording(error)) << error;
    TimelineError fault;
    const auto timeline = loadInputTimeline(file, fault);
    ASSERT_TRUE(timeline) << fault.text();
    // The size at the start is stored apart from the events. The change to 800 by 600 is an event
    // of its own and must not overwrite it.
    EXPECT_EQ(timeline->screen, glm::ivec2(1280, 720)) << "the screen the recording started on";
}

TEST(InputRecording, AnUnwritableFileIsReportedNotIgnored) {
    InputSystem input;
    // The parent folder is not created. Starting gives no error, so the failure has to come out of
    // saveRecording, with the path in its message.
    input.startRecording(freshDir() / "missing-dir" / "r.json");
    std::string error;
    EXPECT_FALSE(input.saveRecording(error));
    EXPECT_THAT(error, HasSubstr("missing-dir"));
}

// Polls `frames` frames; each frame's touches as "finger:phase@x,y " in the order they began.
std::vector<std::string> touchesPerFrame(InputSystem& input, int frames) {
    std::vector<std::string> seen;
    for (int f = 0; f < frames; ++f) {
        input.poll();
        std::string s;
        for (int i = 0; i < input.touchCount(); ++i) {
            const Touch& t = input.getTouch(i);
            // Phases appear as numbers, 0 for Began and 3 for Ended in the expectations, and
            // coordinates lose their fraction in the cast to int.
            s += std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) + "@" +
                 std::to_string(static_cast<int>(t.position.x)) + "," +
                 std::to_string(static_cast<int>(t.position.y)) + " ";
        }
        seen.push_back(s);
    }
    return seen;
}

TEST(InputTimelineFile, HandWrittenSwipesAndTapsBecomeTouches) {
    // The events are deliberately out of order, with frames 2, 0 and 9, so they must be placed by
    // frame number and not by their position in the file.
    const char* text = R"({"screen": {"width": 1000, "height": 800},
 "events": [
  {"frame": 2, "type": "swipe", "direction": "right"},
  {"frame": 0, "type": "tap", "x": 5, "y": 6, "finger": 2},
  {"frame": 9, "type": "swipe", "direction": "down", "x": 10, "y": 700, "length": 50}
 ]})";
    TimelineError error;
    const auto timeline = parseInputTimeline(text, "hand.json", error);
    ASSERT_TRUE(timeline) << error.text();
    InputSystem input;
    scheduleTimeline(*timeline, input.script());
    const std::vector<std::string> seen = touchesPerFrame(input, 14);
    EXPECT_EQ(seen[0], "2:0@5,6 ");
    EXPECT_EQ(seen[1], "2:3@5,6 ");
    EXPECT_EQ(seen[2], "0:0@500,400 ") << "a swipe starts at the file's screen centre";
    // The screen is 1000 by 800, so the swipe starts at (500, 400) and runs 800 / 4 = 200 to x =
    // 700. It takes four frames, from 2 to 5.
    EXPECT_EQ(seen[5], "0:3@700,400 ") << "and runs a quarter of its shorter side";
    EXPECT_EQ(seen[9], "0:0@10,700 ");
    // This swipe has its own start and length: down lowers y, so 700 - 50 = 650, reached in frame
    // 9 + 3 = 12.
    EXPECT_EQ(seen[12], "0:3@10,650 ");
}

// The widget layer's answer for these tests: "Play" is shown at (40, 50), nothing else is.
struct PlayAt40x50 final : UiHitTester {
    bool isPointerOverUi(glm::vec2) const override { return false; }
    void raycast(glm::vec2, std::vector<UiRaycastHit>&) const override {}
    std::optional<glm::vec2> locateButton(std::string_view name) const override {
        return name == "Play" ? std::optional(glm::vec2(40, 50)) : std::nullopt;
    }
};

TEST(InputTimelineFile, ATapAtAButtonsNameSurvivesTheRecorderAndTouchesWhereTheButtonIs) {
    // "Play" is tapped twice and "Gone" once, so the list of names checked below shows that a
    // repeated name is stored a single time.
    const char* text = R"({"events": [
  {"frame": 1, "type": "tap", "widget": "Gone"},
  {"frame": 3, "type": "tap", "widget": "Play", "finger": 1},
  {"frame": 6, "type": "tap", "widget": "Play"}
 ]})";
    TimelineError error;
    const auto parsed = parseInputTimeline(text, "named.json", error);
    ASSERT_TRUE(parsed) << error.text();
    // Goes through the writer and the parser again, so a name lost in either direction is caught
    // before any touch is made.
    const auto again = parseInputTimeline(formatInputTimeline(*parsed), "again.json", error);
    ASSERT_TRUE(again) << error.text();
    ASSERT_EQ(again->events.size(), 3u);
    EXPECT_EQ(again->widgets, (std::vector<std::string>{"Gone", "Play"}));

    InputSystem input;
    const PlayAt40x50 widgets;
    input.setUiHitTester(&widgets);
    scheduleTimeline(*again, input.script());
    // The tap in frame 1 finds no button called "Gone" and leaves its frames empty. Finger 1
    // presses in frame 3 and lifts in 4, and the default finger 0 does the same in 6 and 7.
    EXPECT_EQ(touchesPerFrame(input, 9), (std::vector<std::string>{"", "", "", "1:0@40,50 ", "1:3@40,50 ", "",
                                                                   "0:0@40,50 ", "0:3@40,50 ", ""}))
        << "a button not shown takes no touch; a shown one is pressed at its centre and let go a frame later";
}

// A faulty text with the line, counted from 1, where the fault lies, and a fragment that the
// reason must contain.
struct BadFile {
    const char* name;
    std::string text;
    int line;
    const char* reason;
};

// GoogleTest finds this through the argument's namespace and prints the case's name; its fallback
// for a struct is a dump of raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

class MalformedTimeline : public ::testing::TestWithParam<BadFile> {};

TEST_P(MalformedTimeline, IsRefusedWithItsLineAndReason) {
    const BadFile& c = GetParam();
    TimelineError error;
    EXPECT_FALSE(parseInputTimeline(c.text, "bad.json", error));
    EXPECT_EQ(error.file, "bad.json");
    EXPECT_EQ(error.line, c.line) << error.text();
    EXPECT_THAT(error.reason, HasSubstr(c.reason));
    // The full text is file, line and reason joined by colons, and the two checks below hold it to
    // one line of under 200 characters even when the quoted value is a million characters long.
    EXPECT_EQ(error.text(), "bad.json:" + std::to_string(c.line) + ": " + error.reason);
    EXPECT_EQ(error.text().find('\n'), std::string::npos) << "one line";
    EXPECT_LT(error.text().size(), 200u) << "a short excerpt of any value: " << error.text().substr(0, 300);
}

// An events array whose second element is `item`, on line 3.
std::string secondEvent(const std::string& item) {
    return "{\"events\": [\n {\"frame\": 1, \"type\": \"back\"},\n " + item + "]}";
}
// Must stay above kBadFiles: objects with run-time initialisation in one source file are built in
// the order they are defined, and the table copies this string.
const std::string kHuge(1'000'000, 'q');

const BadFile kBadFiles[] = {
    {"Empty", "", 1, "unexpected end of input"},
    {"SyntaxErrorOnLineThree", "{\"events\": [\n {\"frame\": 1, \"type\": \"back\"}\n {\"frame\": 2}]}", 3,
     "syntax error"},
    {"UnterminatedString", "{\"events\": [\n {\"frame\": 1,\n \"type\": \"back}]}", 3, "syntax error"},
    {"NotAnObject", "[1, 2]", 1, "expected an object with \"events\""},
    {"NoEvents", "{\"screen\": {\"width\": 10, \"height\": 10}}", 1, "missing field \"events\""},
    {"EventsNotAnArray", "{\n\"events\": 3}", 2, "\"events\" must be an array"},
    {"UnknownTopLevelField", "{\"events\": [],\n \"evnets\": []}", 2, "unknown field \"evnets\""},
    {"NewerFormat", "{\"kestrova-input\": 2, \"events\": []}", 1, "unsupported format version 2"},
    {"BadScreen", "{\"screen\": {\"width\": 0, \"height\": 5},\n \"events\": []}", 1, "\"screen\" must be"},
    {"EventNotAnObject", "{\"events\": [\n {\"frame\": 1, \"type\": \"back\"},\n 7]}", 3,
     "an event must be an object"},
    {"UnknownType",
     "{\"events\": [\n {\"frame\": 1, \"type\": \"back\"},\n\n {\"frame\": 2, \"type\": \"jump\"}]}", 4,
     "unknown event type \"jump\""},
    {"MissingFrame", "{\"events\": [\n {\"type\": \"back\"}]}", 2, "missing field \"frame\""},
    {"NegativeFrame", "{\"events\": [\n {\"frame\": -1, \"type\": \"back\"}]}", 2,
     "\"frame\" must be an integer"},
    {"FractionalFrame", "{\"events\": [\n {\"frame\": 1.5, \"type\": \"back\"}]}", 2,
     "\"frame\" must be an integer"},
    {"TypeNotAString", "{\"events\": [\n {\"frame\": 1, \"type\": 4}]}", 2, "\"type\" must be a string"},
    {"MisspelledField", "{\"events\": [\n {\"fram\": 1, \"type\": \"back\"}]}", 2, "unknown field \"fram\""},
    {"TouchWithoutY", "{\"events\": [\n {\"frame\": 1, \"type\": \"touchBegin\", \"x\": 4}]}", 2,
     "missing field \"y\""},
    {"PositionNotANumber",
     "{\"events\": [\n {\"frame\": 1, \"type\": \"mouseMove\", \"x\": \"4\", \"y\": 1}]}", 2,
     "\"x\" must be a number"},
    {"UnknownKey", "{\"events\": [\n {\"frame\": 1, \"type\": \"keyDown\", \"key\": \"Foo\"}]}", 2,
     "unknown key \"Foo\""},
    {"MouseButtonOutOfRange",
     "{\"events\": [\n {\"frame\": 1, \"type\": \"mouseDown\", \"button\": 5, \"x\": 1, \"y\": 1}]}", 2,
     "\"button\" must be an integer from 0 to 2"},
    {"BadSwipeDirection", "{\"events\": [\n {\"frame\": 1, \"type\": \"swipe\", \"direction\": \"north\"}]}",
     2, "unknown direction \"north\""},
    {"SwipeWithHalfAStart",
     "{\"events\": [\n {\"frame\": 1, \"type\": \"swipe\", \"direction\": \"up\", \"x\": 1}]}", 2,
     "needs both \"x\" and \"y\""},
    // Brackets and commas inside strings must not throw the line count off.
    {"PunctuationInStrings",
     "{\"events\": [\n {\"frame\": 1, \"type\": \"keyDown\", \"key\": \"Left\"}, {\"frame\": 2, \"type\": "
     "\"keyUp\", "
     "\"key\": \"Left\"},\n {\"frame\": 3, \"type\": \"keyDown\", \"key\": \"[{,\\\"}]\"}]}",
     3, "unknown key \"[{,\"}]\""},
    // Numbers past a double's range, where the library throws rather than reports.
    {"PositionOutOfRange", secondEvent(R"({"frame": 2, "type": "mouseMove", "x": 1e400, "y": 1})"), 3,
     "number overflow parsing '1e400'"},
    {"FrameOutOfRange", secondEvent(R"({"frame": 1e400, "type": "back"})"), 3, "number overflow"},
    {"FrameTooLargeForAnInteger", secondEvent(R"({"frame": 99999999999999999999, "type": "back"})"), 3,
     "\"frame\" must be an integer"},
    {"NestedAHundredThousandDeep", secondEvent(std::string(100'000, '[') + std::string(100'000, ']')), 3,
     "nested deeper than"},
    {"DeepVersionValue",
     "{\"kestrova-input\": " + std::string(10, '[') + std::string(10, ']') + ", \"events\": []}", 1,
     "unsupported format version [[[[["},
    // Values from the file are quoted short and on one line, whatever their size.
    {"HugeType", secondEvent(R"({"frame": 2, "type": ")" + kHuge + "\"}"), 3, "unknown event type \"qqqq"},
    {"HugeFieldName", secondEvent(R"({"frame": 2, ")" + kHuge + "\": 1}"), 3, "unknown field \"qqqq"},
    {"HugeKey", secondEvent(R"({"frame": 2, "type": "keyDown", "key": ")" + kHuge + "\"}"), 3, "unknown key"},
    {"HugeVersion", "{\"kestrova-input\": \"" + kHuge + "\", \"events\": []}", 1,
     "unsupported format version"},
    {"UnterminatedHugeString", secondEvent("{\"type\": \"" + kHuge), 3, "missing closing quote"},
    {"LineBreakInAName", secondEvent(R"({"frame": 2, "a\nb": 1})"), 3, "unknown field \"a\\nb\""},
    {"TapAtAWidgetAndAPoint", secondEvent(R"({"frame": 2, "type": "tap", "widget": "Play", "x": 1, "y": 1})"),
     3, "a \"widget\" or a point, not both"},
    {"TapAtAnUnnamedWidget", secondEvent(R"({"frame": 2, "type": "tap", "widget": ""})"), 3,
     "\"widget\" must name a button"},
    {"WidgetNotAString", secondEvent(R"({"frame": 2, "type": "tap", "widget": 7})"), 3,
     "\"widget\" must be a string"},
};

INSTANTIATE_TEST_SUITE_P(Table, MalformedTimeline, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a regular file of a sane size is read: a device once read without end, a FIFO hung the start.
TEST(InputTimelineFile, OnlyARegularFileWithinTheSizeBoundIsRead) {
    const fs::path dir = freshDir();
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a loader
    // that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Creates the file empty, since resize_file needs an existing one.
    std::ofstream(dir / "huge.json").close();
    fs::resize_file(dir / "huge.json", kMaxInputTimelineBytes + 1);  // sparse: costs no disk
    const struct {
        fs::path file;
        const char* reason;
    } cases[] = {{dir / "nope.json", "no such file"},
                 {dir, "a folder, not a regular file"},
                 {"/dev/zero", "a device, not a regular file"},
                 {dir / "fifo", "a FIFO, not a regular file"},
                 {dir / "huge.json", "larger than 16 MB"}};
    for (const auto& c : cases) {
        TimelineError error;
        EXPECT_FALSE(loadInputTimeline(c.file, error)) << c.file;
        // A file that was refused unread has no line to point at, so the text is the path and the
        // reason with no number between them.
        EXPECT_EQ(error.text(), c.file.string() + ": " + error.reason);
        EXPECT_THAT(error.reason, HasSubstr(c.reason)) << c.file;
    }
    // A file at the bound is read (and here refused for what it holds, not for its size).
    fs::resize_file(dir / "huge.json", kMaxInputTimelineBytes);
    TimelineError error;
    EXPECT_FALSE(loadInputTimeline(dir / "huge.json", error));
    // Grown by resize_file, the file holds nothing but zero bytes, which are not JSON. Loading
    // therefore still fails at exactly the bound, and the reason tells whether its size or its
    // content was refused.
    EXPECT_THAT(error.reason, Not(HasSubstr("larger than")));
}

TEST(InputTimelineFile, TheRecorderWritesOneEventPerLineSoErrorsPointAtThem) {
    InputTimeline t;
    for (int i = 0; i < 3; ++i) {
        InputEvent e;
        e.frame = static_cast<uint64_t>(i);
        e.type = InputEventType::KeyDown;
        e.key = Key::A;
        t.events.push_back(e);
    }
    std::string text = formatInputTimeline(t);
    // The search runs from the end, so it finds the key of the third event and leaves the two
    // before it intact.
    const size_t third = text.rfind("\"A\"");
    text.replace(third, 3, "\"Nope\"");
    TimelineError error;
    EXPECT_FALSE(parseInputTimeline(text, "rec.json", error));
    EXPECT_EQ(error.line, 5);
}

}  // namespace
}  // namespace kv
