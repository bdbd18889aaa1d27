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
    fs::path dir;
    std::string oldPath;
    // With recordUrls false the device starts in Launch mode, so openUrl really runs the opener.
    Device device{DeviceConfig{.recordUrls = false}};

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A directory per test keeps one test's recorded calls out of another's.
        dir = fs::path(KESTROVA_TEST_TMP) / "device" / info->name();
        // The script appends, so calls left by an earlier run would be counted again.
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        const fs::path script = dir / "bin" / "xdg-open";
        // The temporary stream closes at the end of this statement, so the script is completely
        // written before anything starts it.
        std::ofstream(script)
            << "#!/bin/sh\n"
               "{ printf '%s\\0' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } >> '"
            << (dir / "calls").string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        // Copied into a string because setenv may invalidate the pointer from getenv, which is
        // null when PATH is not set.
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The old PATH stays behind the fake, so touch and cat could still be found if a shell
        // ever read the URL.
        setenv("PATH", ((dir / "bin").string() + ":" + oldPath).c_str(), 1);
        log::setConsoleEnabled(false);
    }
    // The environment belongs to the whole process, so later tests would otherwise find the fake
    // opener.
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }

    // Each call's arguments.
    std::vector<std::vector<std::string>> calls() {
        // The opener is a separate process; reading before it ends could miss its output.
        device.waitForLaunches();
        std::ifstream in(dir / "calls", std::ios::binary);
        std::vector<std::string> fields;
        // If nothing was started the file does not exist, no field is read and the result is
        // empty.
        for (std::string f; std::getline(in, f, '\0');) fields.push_back(f);
        std::vector<std::vector<std::string>> out;
        // Each record is a count followed by that many arguments: "1", url gives {{url}}. A URL
        // split in two would show as "2" with two entries.
        for (size_t i = 0; i < fields.size();) {
            const size_t n = std::stoul(fields[i++]);
            out.emplace_back(fields.begin() + static_cast<std::ptrdiff_t>(i),
                             fields.begin() + static_cast<std::ptrdiff_t>(i + n));
            i += n;
        }
        return out;
    }
};

TEST_F(FakeOpener, AUrlWithShellCharactersArrivesAsOneArgumentAndRunsNothing) {
    // Holds separators, quotes, both forms of command substitution, a pipe and a redirect. Each
    // command would leave its own file behind, so the missing files below show that no shell read
    // the text.
    const std::string url = "https://kestrova.example/a;b c?q='x'&r=\"y\"$(touch " +
                            (dir / "pwned").string() + ")`touch " + (dir / "pwned2").string() + "`|cat>" +
                            (dir / "pwned3").string();
    // In Record mode nothing would start, and the checks for missing files would pass without
    // meaning anything.
    ASSERT_EQ(device.urlMode(), Device::UrlMode::Launch);
    EXPECT_TRUE(device.openUrl(url));
    EXPECT_THAT(calls(), ElementsAre(ElementsAre(url)));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned2"));
    EXPECT_FALSE(fs::exists(dir / "pwned3"));
    EXPECT_THAT(device.openedUrls(), ElementsAre(url));
}

TEST_F(FakeOpener, MailIsOpenedAsItsMailtoUrl) {
    EXPECT_TRUE(
        device.sendMail("feedback@kestrova.example", "Kestrova Game Feedback", "it's \"great\"; really"));
    EXPECT_THAT(calls(),
                ElementsAre(ElementsAre(mailtoUrl("feedback@kestrova.example", "Kestrova Game Feedback",
                                                  "it's \"great\"; really"))));
}

TEST_F(FakeOpener, ARefusedSchemeStartsNothing) {
    EXPECT_FALSE(device.openUrl("file:///etc/passwd"));
    // The accepted URL shows that the opener works, so the missing file URL was held back and not
    // lost.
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
    // The failure to start has to be known before openUrl returns, so that it can give false.
    EXPECT_FALSE(device.openUrl("https://kestrova.example/"));
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].level, log::Level::Error);
    EXPECT_THAT(logs.lines()[0].text, HasSubstr("kestrova-no-such-opener"));
}

}  // namespace
}  // namespace kv
