// The binary's command line: every bad input is one line on stderr and exit code 2.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct Result {
    int exitCode;
    std::string err;
    std::string out;
};

Result run(const std::string& args) {
    const std::string errFile = std::string(KESTROVA_TEST_TMP) + "/cli_" + std::to_string(getpid()) + ".err";
    const std::string cmd = std::string(KESTROVA_BINARY) + " " + args + " 2>" + errFile;
    FILE* pipe = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), buf.size(), pipe)) out += buf.data();
    const int status = pclose(pipe);
    std::ifstream in(errFile);
    std::string err((std::istreambuf_iterator<char>(in)), {});
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err, out};
}

struct BadInput {
    const char* name;
    std::string args;
    const char* mentions;
};

class CommandLine : public ::testing::TestWithParam<BadInput> {};

TEST_P(CommandLine, RefusesWithOneLineAndExitCode2) {
    const BadInput& c = GetParam();
    const Result r = run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.name;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty()) << "nothing on stdout: " << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    App, CommandLine,
    ::testing::Values(
        BadInput{"unknown_option", "--headless --bogus", "--bogus"},
        BadInput{"unknown_scene", "--headless --scene Nowhere", "Nowhere"},
        BadInput{"missing_input_file", "--headless --input /nonexistent/timeline.json",
                 "/nonexistent/timeline.json"},
        BadInput{"frames_not_a_number", "--headless --frames lots", "--frames"},
        BadInput{"bad_ads_mode", "--headless --ads sometimes", "--ads"},
        BadInput{"prefs_is_a_directory", "--headless --prefs /tmp", "--prefs"},
        BadInput{"missing_data_folder", "--headless --data /nonexistent/data", "/nonexistent/data"},
        BadInput{"data_is_a_file", std::string("--headless --data ") + KESTROVA_BINARY, "not a folder"},
        BadInput{"bad_gl_dialect", "--gl es2", "--gl"},
        BadInput{"gl_without_a_window", "--headless --gl es3", "--gl"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(App, AHeadlessRunPrintsOneJsonLine) {
    const std::string prefs =
        std::string(KESTROVA_TEST_TMP) + "/cli_run_" + std::to_string(getpid()) + ".sqlite3";
    const Result r = run("--headless --scene Sandbox --frames 600 --prefs " + prefs);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    for (const char* field :
         {"\"scene\":\"Sandbox\"", "\"frames\":600", "\"sim_seconds\":", "\"fault\":null"})
        EXPECT_NE(r.out.find(field), std::string::npos) << field << " in " << r.out;
}

TEST(App, HelpAndVersionExitCleanly) {
    EXPECT_EQ(run("--help").exitCode, 0);
    const Result v = run("--version");
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_NE(v.out.find("kestrova"), std::string::npos);
}

}  // namespace
