// The binary's command line: every bad value of every option is one line on stderr and exit code 2,
// before anything runs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using test_support::runGame;

// The paths below are built from this one. Objects at namespace scope in one file are initialised
// in the order they are defined, so it has to stay first.
const std::string kTmp = std::string(KESTROVA_TEST_TMP) + "/cli";
// Named by the record, screenshot and input cases. Opening a FIFO normally blocks until the other
// end is opened too, so the binary has to refuse it by its file type rather than try it.
const std::string kFifo = kTmp + "/timeline.fifo";
const std::string kBadTimeline = kTmp + "/out_of_range.json";
// Long enough to show that an error message shortens the value it quotes: the test allows fewer
// than 400 bytes on stderr. Linux limits a single argument to 128 KiB, so a much longer name would
// stop the program from starting at all.
const std::string kLongName(100'000, 'n');
// A data folder that exists and is readable, so the refusal has to come from the level file inside
// it. Its case also asks for the ParkingSandbox scene.
const std::string kBadData = kTmp + "/data_with_a_bad_level";

struct BadInput {
    // Becomes both the test's name and the name of its prefs file. It must be unique and hold only
    // letters, digits and underscores, as GoogleTest requires of parameter names.
    const char* name;
    std::vector<std::string> args;
    // Text that must appear somewhere in stderr. It is a plain substring, not a pattern, and need
    // not be the whole message.
    std::string mentions;
};

// Files some cases name, made once.
class CommandLine : public ::testing::TestWithParam<BadInput> {
  public:
    // ctest runs each case as a process of its own, several at once: each makes the files whole
    // under a name of its own and moves them into place.
    static void SetUpTestSuite() {
        fs::create_directories(kTmp);
        // EEXIST is fine: another case's process, or an earlier run, may have made the FIFO
        // already. Unlike the JSON files it has no content that could be seen half written.
        ASSERT_TRUE(::mkfifo(kFifo.c_str(), 0600) == 0 || errno == EEXIST);
        // The process id keeps parallel cases from writing to the same temporary file. It sits
        // under the same folder as its targets, so the renames stay within one file system and
        // replace the old file in a single step.
        const std::string temp = kBadTimeline + "." + std::to_string(getpid());
        // The stream is a temporary object, so it is flushed and closed at the end of this
        // statement, before the rename. The number 1e400 is beyond the largest double, about
        // 1.8e308, and stands on the second line of the file, which is why the case expects ":2:
        // number overflow".
        std::ofstream(temp) << "{\"events\": [\n {\"frame\": 1, \"type\": \"tilt\", \"x\": 1e400}]}\n";
        fs::rename(temp, kBadTimeline);
        fs::create_directories(kBadData + "/ParkingJamLevels");
        std::ofstream(temp) << "{\"cars\": [\n {\"x\": 1e400}]}\n";
        fs::rename(temp, kBadData + "/ParkingJamLevels/Level 1.json");
    }
};

// GoogleTest finds this overload by the argument's type and uses it when it describes a parameter.
// Without it, the raw bytes of the struct would be printed.
void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

bool names(const std::vector<std::string>& args, const std::string& option) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Both "--frames" and "--frames=5" count as naming "--frames", and so would a longer option
    // that begins the same way.
    return std::any_of(args.begin(), args.end(),
                       [&](const std::string& a) { return a.rfind(option, 0) == 0; });
}

TEST_P(CommandLine, RefusesWithOneShortLineAndExitCode2) {
    const BadInput& c = GetParam();
    // Should a case be taken after all, it plays one frame on a store of its own.
    std::vector<std::string> args;
    // Added only if the case does not name the option itself, because an option given twice is an
    // error of its own and would hide the one under test.
    if (!names(c.args, "--prefs")) args.insert(args.end(), {"--prefs", kTmp + "/" + c.name + ".sqlite3"});
    if (!names(c.args, "--frames")) args.insert(args.end(), {"--frames", "1"});
    // The case's own arguments must come last. The case option_without_its_value ends in a bare
    // "--seed"; if the defaults followed it, "--prefs" could be taken as the seed's value and the
    // case would test something else.
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test_support::ProgramRun r = runGame(args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // The excerpt in the failure text is cut to 400 characters, so a binary that echoes a
    // 100,000-character value does not flood the test log.
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err.substr(0, 400);
    // This also covers values that contain a line break: the scene name "a\nb" has to come back
    // with the break written as a backslash and an n, or the message would take two lines.
    EXPECT_EQ(r.errLines(), 1) << r.err.substr(0, 400);
    EXPECT_LT(r.err.size(), 400u) << "at most a short excerpt of any value";
    EXPECT_TRUE(r.out.empty()) << "nothing on stdout: " << r.out.substr(0, 400);
}

// The part of the message shared by --frames, --seed and --device-memory. Each case puts its
// option in front, so an error that blames the wrong option fails.
const std::string kWhole = "expected a whole number";

// Several values sit just past a limit: 9223372036854775808 is 2^63, one more than a signed 64-bit
// number holds, 18446744073709551616 is 2^64, and 16777217 is 2^24 + 1. The date 1900-02-29 does
// not exist, because a century year is a leap year only if 400 divides it. Cases for --window,
// --gl and --screenshot mostly leave out --headless, since the combination is refused for a reason
// of its own. The function at the end turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    App, CommandLine,
    ::testing::Values(
        BadInput{"unknown_option", {"--headless", "--bogus"}, "--bogus"},
        BadInput{"long_unknown_option", {"--headless", "--" + kLongName}, "--nnnn"},
        BadInput{"option_without_its_value", {"--headless", "--seed"}, "--seed"},
        BadInput{"option_given_twice", {"--headless", "--seed", "1", "--seed", "2"}, "--seed"},
        BadInput{"headless_with_a_value", {"--headless=maybe"}, "--headless"},
        BadInput{"offline_with_a_value", {"--headless", "--offline=maybe"}, "--offline"},
        BadInput{"autoplay_with_a_value", {"--headless", "--autoplay=maybe"}, "--autoplay"},
        BadInput{"fps_label_with_a_value", {"--headless", "--fps-label=maybe"}, "--fps-label"},

        BadInput{"unknown_scene", {"--headless", "--scene", "Nowhere"}, "unknown scene \"Nowhere\""},
        BadInput{"empty_scene", {"--headless", "--scene", ""}, "--scene: the value is empty"},
        BadInput{"long_scene_name", {"--headless", "--scene", kLongName}, "unknown scene \"nnnn"},
        BadInput{"scene_name_with_a_line_break", {"--headless", "--scene", "a\nb"}, "\"a\\nb\""},

        BadInput{"frames_not_a_number", {"--headless", "--frames", "lots"}, "--frames: " + kWhole},
        BadInput{"frames_negative", {"--headless", "--frames", "-1"}, "--frames: " + kWhole},
        BadInput{"frames_empty", {"--headless", "--frames", ""}, "--frames: " + kWhole},
        BadInput{"frames_trailing_junk", {"--headless", "--frames", "10x"}, "--frames: " + kWhole},
        BadInput{"frames_leading_space", {"--headless", "--frames", " 5"}, "--frames: " + kWhole},
        BadInput{"frames_fraction", {"--headless", "--frames", "1.5"}, "--frames: " + kWhole},
        BadInput{"frames_exponent", {"--headless", "--frames", "1e3"}, "--frames: " + kWhole},
        BadInput{"frames_hex", {"--headless", "--frames", "0x10"}, "--frames: " + kWhole},
        BadInput{
            "frames_past_int64", {"--headless", "--frames", "9223372036854775808"}, "--frames: " + kWhole},
        BadInput{"frames_twenty_digits",
                 {"--headless", "--frames", "99999999999999999999"},
                 "--frames: " + kWhole},
        BadInput{"frames_long", {"--headless", "--frames", std::string(100'000, '9')}, "--frames: " + kWhole},

        BadInput{"window_without_height", {"--window", "1280"}, "--window: expected WIDTHxHEIGHT"},
        BadInput{"window_zero_wide", {"--window", "0x720"}, "--window: expected WIDTHxHEIGHT"},
        BadInput{"window_huge", {"--window", "99999x720"}, "--window: expected WIDTHxHEIGHT"},
        BadInput{"window_signed", {"--window", "1280x-720"}, "--window: expected WIDTHxHEIGHT"},
        BadInput{"window_headless", {"--headless", "--window", "1280x720"}, "cannot be used with --headless"},
        BadInput{"seed_past_uint64", {"--headless", "--seed", "18446744073709551616"}, "--seed: " + kWhole},
        BadInput{"seed_negative", {"--headless", "--seed", "-1"}, "--seed: " + kWhole},
        BadInput{"seed_empty", {"--headless", "--seed", ""}, "--seed: " + kWhole},
        BadInput{"seed_not_a_number", {"--headless", "--seed", "abc"}, "--seed: " + kWhole},
        BadInput{"seed_fraction", {"--headless", "--seed", "1.5"}, "--seed: " + kWhole},

        BadInput{"device_memory_zero", {"--headless", "--device-memory", "0"}, "--device-memory: " + kWhole},
        BadInput{
            "device_memory_negative", {"--headless", "--device-memory", "-5"}, "--device-memory: " + kWhole},
        BadInput{"device_memory_too_large",
                 {"--headless", "--device-memory", "16777217"},
                 "--device-memory: " + kWhole},
        BadInput{"device_memory_twenty_digits",
                 {"--headless", "--device-memory", "99999999999999999999"},
                 "--device-memory: " + kWhole},
        BadInput{"device_memory_empty", {"--headless", "--device-memory", ""}, "--device-memory: " + kWhole},
        BadInput{
            "device_memory_fraction", {"--headless", "--device-memory", "1.5"}, "--device-memory: " + kWhole},

        BadInput{"date_no_such_day", {"--headless", "--date", "2026-02-29"}, "--date: expected a day"},
        BadInput{
            "date_leap_day_of_a_century", {"--headless", "--date", "1900-02-29"}, "--date: expected a day"},
        BadInput{"date_month_13", {"--headless", "--date", "2027-13-01"}, "--date: expected a day"},
        BadInput{"date_short", {"--headless", "--date", "2027-1-01"}, "--date: expected a day"},
        BadInput{"date_signed", {"--headless", "--date", "+027-01-01"}, "--date: expected a day"},
        BadInput{"date_empty", {"--headless", "--date", ""}, "--date: expected a day"},

        BadInput{"ads_unknown_mode", {"--headless", "--ads", "sometimes"}, "--ads: expected fill, nofill"},
        BadInput{"ads_empty", {"--headless", "--ads", ""}, "--ads: expected"},
        BadInput{"ads_long", {"--headless", "--ads", kLongName}, "--ads: expected"},
        BadInput{
            "consent_unknown_region", {"--headless", "--consent", "maybe"}, "--consent: expected required"},
        BadInput{"consent_empty", {"--headless", "--consent", ""}, "--consent: expected"},

        BadInput{"prefs_is_a_directory", {"--headless", "--prefs", "/tmp"}, "--prefs"},
        BadInput{"prefs_empty", {"--headless", "--prefs", ""}, "--prefs: the value is empty"},

        BadInput{"record_is_a_directory",
                 {"--headless", "--record", kTmp},
                 "--record: " + kTmp + " is a directory"},
        BadInput{"record_in_no_directory",
                 {"--headless", "--record", "/nonexistent/x.json"},
                 "--record: no such directory"},
        BadInput{"record_onto_a_device",
                 {"--headless", "--record", "/dev/null"},
                 "--record: /dev/null is not a regular file"},
        BadInput{"record_onto_a_fifo", {"--headless", "--record", kFifo}, "is not a regular file"},
        BadInput{"record_empty", {"--headless", "--record", ""}, "--record: the value is empty"},

        BadInput{"screenshot_headless", {"--headless", "--screenshot", kTmp + "/x.png"}, "--screenshot"},
        BadInput{"screenshot_in_no_directory",
                 {"--screenshot", "/nonexistent/x.png"},
                 "--screenshot: no such directory"},
        BadInput{
            "screenshot_is_a_directory", {"--screenshot", kTmp}, "--screenshot: " + kTmp + " is a directory"},
        BadInput{"screenshot_empty", {"--screenshot", ""}, "--screenshot: the value is empty"},
        // A FIFO nobody reads once held the end of the run for ever.
        BadInput{"screenshot_is_a_fifo",
                 {"--frames", "2", "--screenshot", kFifo},
                 "--screenshot: " + kFifo + " is not a regular file"},
        BadInput{"screenshot_is_a_device",
                 {"--screenshot", "/dev/null"},
                 "--screenshot: /dev/null is not a regular file"},

        BadInput{"missing_input_file",
                 {"--headless", "--input", "/nonexistent/timeline.json"},
                 "/nonexistent/timeline.json: no such file"},
        BadInput{"input_is_a_directory", {"--headless", "--input", kTmp}, "not a regular file"},
        BadInput{"input_is_a_device",
                 {"--headless", "--input", "/dev/zero"},
                 "/dev/zero: a device, not a regular file"},
        BadInput{"input_is_a_fifo", {"--headless", "--input", kFifo}, "not a regular file"},
        BadInput{"input_empty", {"--headless", "--input", ""}, "--input: the value is empty"},
        BadInput{"input_number_out_of_range",
                 {"--headless", "--input", kBadTimeline},
                 kBadTimeline + ":2: number overflow"},

        BadInput{"missing_data_folder", {"--headless", "--data", "/nonexistent/data"}, "/nonexistent/data"},
        BadInput{"data_is_a_file", {"--headless", "--data", KESTROVA_BINARY}, "not a folder"},
        BadInput{"data_empty", {"--headless", "--data", ""}, "--data: the value is empty"},
        BadInput{"data_with_a_level_out_of_range",
                 {"--headless", "--data", kBadData, "--scene", "ParkingSandbox"},
                 "Level 1.json:2:"},

        BadInput{"gl_unknown_dialect", {"--gl", "es2"}, "--gl: expected desktop or es3"},
        BadInput{"gl_empty", {"--gl", ""}, "--gl: expected"},
        BadInput{"gl_without_a_window", {"--headless", "--gl", "es3"}, "--gl"}),
    [](const auto& info) { return std::string(info.param.name); });

// The good counterpart to the refusals: exit code 0 and the result on stdout, where a refused run
// must print nothing.
TEST(App, AHeadlessRunPrintsOneJsonLine) {
    // The seed is 2^64 - 1, the largest that fits in 64 unsigned bits; one more is refused in the
    // table above. The store lies directly in the test folder, not in kTmp, because only the
    // CommandLine suite creates kTmp and this test may run in a process without it.
    const test_support::ProgramRun r = runGame(
        {"--headless", "--scene", "Sandbox", "--frames", "600", "--seed", "18446744073709551615", "--prefs",
         std::string(KESTROVA_TEST_TMP) + "/cli_run_" + std::to_string(getpid()) + ".sqlite3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Stops here on empty output, which would otherwise fail every check below with the same
    // cause.
    ASSERT_FALSE(r.out.empty());
    // Counting line breaks also requires the line to be ended: output without a final break would
    // count 0.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    // The fields are matched as text, so spacing counts: a space after a colon would fail. For
    // sim_seconds only the key is checked, not its value.
    for (const char* field :
         {"\"scene\":\"Sandbox\"", "\"frames\":600", "\"sim_seconds\":", "\"fault\":null"})
        EXPECT_NE(r.out.find(field), std::string::npos) << field << " in " << r.out;
}

TEST(App, HelpAndVersionExitCleanly) {
    // Passed alone, with no --headless and no store, so the option has to answer and exit without
    // needing either.
    const test_support::ProgramRun help = runGame({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // --scene takes a name: the help says which.
    for (const char* scene : {"Launch", "MainMenu", "Game", "QV_ParkingJam", "ParkingSandbox"})
        EXPECT_NE(help.out.find(scene), std::string::npos) << scene << " in " << help.out;
    const test_support::ProgramRun v = runGame({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    // Only the program's name is required, so a new version number does not break the test.
    EXPECT_NE(v.out.find("kestrova"), std::string::npos);
}

}  // namespace
