// Opening URLs for real: a fake xdg-open on PATH records the argv it was started with.
#include "platform/device/device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/device/url.h"
#include "platform/log/log.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Puts a fake xdg-open first on PATH; each start appends its argument count and its arguments,
// NUL-terminated, so any splitting of the URL shows.
struct FakeOpener : ::testing::Test {
    // A folder per test, named after it, so that tests running side by side do not share a call
    // record.
    fs::path dir;
    std::string oldPath;
    Device device{DeviceConfig{.recordUrls = false}};

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(KESTROVA_TEST_TMP) / "device" / info->name();
        // The script appends to its record, so calls left by an earlier run would be counted as
        // new ones.
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        const fs::path script = dir / "bin" / "xdg-open";
        // The temporary stream is closed at the end of this statement, so the script is complete
        // before it is made executable and started. For one argument "x" it records "1", NUL, "x",
        // NUL.
        std::ofstream(script)
            << "#!/bin/sh\n"
               "{ printf '%s\\0' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } >> '"
            << (dir / "calls").string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The old PATH stays behind the fake folder, so ordinary commands that the scripts use,
        // such as sleep, are still found.
        setenv("PATH", ((dir / "bin").string() + ":" + oldPath).c_str(), 1);
        log::setConsoleEnabled(false);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }

    // Each call's arguments.
    std::vector<std::vector<std::string>> calls() {
        // The opener is a separate process; reading before it has ended could miss its record or
        // see half of it.
        device.waitForLaunches();
        // If nothing was started the file does not exist, the first read fails and the result is
        // empty.
        std::ifstream in(dir / "calls", std::ios::binary);
        std::vector<std::string> fields;
        for (std::string f; std::getline(in, f, '\0');) fields.push_back(f);
        std::vector<std::vector<std::string>> out;
        for (size_t i = 0; i < fields.size();) {
            // The count says how many of the following fields belong to this call. With the fields
            // "1" and a URL, n is 1, the range takes the URL alone, and i moves to 2, the end.
            const size_t n = std::stoul(fields[i++]);
            out.emplace_back(fields.begin() + static_cast<std::ptrdiff_t>(i),
                             fields.begin() + static_cast<std::ptrdiff_t>(i + n));
            i += n;
        }
        return out;
    }
};

TEST_F(FakeOpener, AUrlWithShellCharactersArrivesAsOneArgumentAndRunsNothing) {
    // The three marker files stand for three ways a shell could act on the text: $( ), backticks
    // and an output redirection. The space, semicolon and quotes would split or alter the
    // argument.
    const std::string url = "https://kestrova.example/a;b c?q='x'&r=\"y\"$(touch " +
                            (dir / "pwned").string() + ")`touch " + (dir / "pwned2").string() + "`|cat>" +
                            (dir / "pwned3").string();
    ASSERT_EQ(device.urlMode(), Device::UrlMode::Launch);
    EXPECT_TRUE(device.openUrl(url));
    // This has to come before the file checks, because calls() waits for the opener to end; a
    // marker made late would otherwise go unnoticed.
    EXPECT_THAT(calls(), ElementsAre(ElementsAre(url)));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned2"));
    EXPECT_FALSE(fs::exists(dir / "pwned3"));
    EXPECT_THAT(device.openedUrls(), ElementsAre(url));
}

TEST_F(FakeOpener, MailIsOpenedAsItsMailtoUrl) {
    EXPECT_TRUE(
        device.sendMail("feedback@kestrova.example", "Kestrova Game Feedback", "it's \"great\"; really"));
    // The expected URL comes from mailtoUrl itself, so this covers the hand-over to the opener and
    // not the encoding.
    EXPECT_THAT(calls(),
                ElementsAre(ElementsAre(mailtoUrl("feedback@kestrova.example", "Kestrova Game Feedback",
                                                  "it's \"great\"; really"))));
}

TEST_F(FakeOpener, ARefusedSchemeStartsNothing) {
    EXPECT_FALSE(device.openUrl("file:///etc/passwd"));
    // The accepted URL afterwards proves that the opener works, so its single recorded call shows
    // the refused one was not started.
    EXPECT_TRUE(device.openUrl("http://kestrova.example/"));
    EXPECT_THAT(calls(), ElementsAre(ElementsAre("http://kestrova.example/")));
}

TEST_F(FakeOpener, RecordModeStartsNothingButKeepsTheUrl) {
    device.setUrlMode(Device::UrlMode::Record);
    EXPECT_TRUE(device.openUrl("https://kestrova.example/"));
    EXPECT_TRUE(calls().empty());
    EXPECT_THAT(device.openedUrls(), ElementsAre("https://kestrova.example/"));
}

TEST_F(FakeOpener, AMissingOpenerIsAnErrorNotASuccess) {
    log::Capture logs;
    device.setOpener("kestrova-no-such-opener");
    EXPECT_FALSE(device.openUrl("https://kestrova.example/"));
    // Must stop the test on failure, since the next lines read the first entry.
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].level, log::Level::Error);
    EXPECT_THAT(logs.lines()[0].text, HasSubstr("kestrova-no-such-opener"));
}

TEST_F(FakeOpener, EveryLinkThatCannotOpenIsCountedOnceWhenKnown) {
    // A desktop without a browser: the handler starts, then fails (xdg-open's 3: no tool found).
    const fs::path noBrowser = dir / "bin" / "no-browser";
    std::ofstream(noBrowser) << "#!/bin/sh\nexit 3\n";
    fs::permissions(noBrowser, fs::perms::owner_all);
    // The shell kills itself, so it ends by a signal and leaves no exit code; that has to count as
    // a failure too.
    const fs::path killed = dir / "bin" / "killed";
    std::ofstream(killed) << "#!/bin/sh\nkill -9 $$\n";
    fs::permissions(killed, fs::perms::owner_all);
    struct Case {
        const char* name;
        std::string opener;
        const char* url;
        // What openUrl returns at once, which can be true although the open fails later; failed is
        // the count once the handler has ended.
        bool accepted;
        uint64_t failed;
    };
    const Case cases[] = {
        {"opened", "xdg-open", "https://kestrova.example/", true, 0},
        {"a refused address", "xdg-open", "file:///etc/passwd", false, 1},
        {"no handler to start", "kestrova-no-such-opener", "https://kestrova.example/", false, 1},
        {"no browser behind the handler", noBrowser.string(), "https://kestrova.example/", true, 1},
        {"the handler killed", killed.string(), "https://kestrova.example/", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device per case starts its failure count at zero.
        Device one{DeviceConfig{.recordUrls = false}};
        one.setOpener(c.opener);
        EXPECT_EQ(one.openUrl(c.url), c.accepted);
        one.waitForLaunches();
        // Polling again after the wait must not count the same failure twice.
        one.pollLaunches();
        EXPECT_EQ(one.failedOpens(), c.failed);
    }
    // A handler still running is not known to fail yet; the poll that finds it ended counts it.
    Device later{DeviceConfig{.recordUrls = false}};
    const fs::path slow = dir / "bin" / "slow-fail";
    // The sleep keeps the handler running while the poll below looks at it.
    std::ofstream(slow) << "#!/bin/sh\nsleep 0.2\nexit 4\n";
    fs::permissions(slow, fs::perms::owner_all);
    later.setOpener(slow.string());
    ASSERT_TRUE(later.openUrl("https://kestrova.example/"));
    later.pollLaunches();
    EXPECT_EQ(later.failedOpens(), 0u);
    later.waitForLaunches();
    // No poll follows the wait here, so waiting alone must have counted the failure.
    EXPECT_EQ(later.failedOpens(), 1u);
}

}  // namespace
}  // namespace kv
