// The device service: which URLs are opened, mail as mailto, reachability, memory and the clock.
#include "platform/device/device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/engine.h"
#include "platform/device/url.h"
#include "platform/log/log.h"

namespace kv {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks the device service in its recording mode, where an accepted URL goes into a list that the
// tests read back. Two tables feed parameterised tests: this one pairs a URL with whether openUrl
// takes it, the other pairs raw mail fields with the exact mailto URL that sendMail must leave in
// that list. The remaining tests cover the logging of refusals, the values a test may override,
// and how Device::of picks a device for an engine.
struct UrlCase {
    const char* name;
    const char* url;
    bool opened;
};

class SchemeWhitelist : public ::testing::TestWithParam<UrlCase> {};

TEST_P(SchemeWhitelist, OnlyWebAndMailAddressesAreOpened) {
    const UrlCase& c = GetParam();
    log::setConsoleEnabled(false);
    log::Capture logs;
    Device device;
    // This has to hold before openUrl runs. In another mode an accepted address might really be
    // launched on the test machine, so the fatal assertion stops the case here.
    ASSERT_EQ(device.urlMode(), Device::UrlMode::Record);
    EXPECT_EQ(device.openUrl(c.url), c.opened);
    if (c.opened) {
        EXPECT_THAT(device.openedUrls(), ElementsAre(c.url));
        EXPECT_TRUE(logs.lines().empty());
    } else {
        EXPECT_TRUE(device.openedUrls().empty()) << "a refused URL has no effect";
        EXPECT_EQ(logs.lines().size(), 1u);
    }
}

// The scheme is matched without regard to case, but it must start at the first character. A web
// address also needs both slashes and something after them, while a bare mail scheme is enough by
// itself. The last row has a good scheme and is still refused, because of the line break inside
// it.
const UrlCase kUrls[] = {
    {"Https", "https://kestrova.example/privacy", true},
    {"Http", "http://kestrova.example", true},
    {"SchemeInCapitals", "HTTPS://KESTROVA.EXAMPLE/", true},
    {"Mailto", "mailto:feedback@kestrova.example?subject=Hi", true},
    {"BareMailto", "mailto:", true},
    {"File", "file:///etc/passwd", false},
    {"Javascript", "javascript:alert(1)", false},
    {"StoreScheme", "market://details?id=kestrova", false},
    {"Ftp", "ftp://kestrova.example/", false},
    {"Empty", "", false},
    {"NoScheme", "kestrova.example/page", false},
    {"HttpWithoutSlashes", "https:kestrova.example", false},
    {"HttpWithNothingAfter", "https://", false},
    {"LeadingDash", "-https://kestrova.example", false},
    {"LeadingSpace", " https://kestrova.example", false},
    {"SchemeLookalike", "https-evil://kestrova.example", false},
    {"ControlCharacter", "https://kestrova.example/\n--help", false},
};

INSTANTIATE_TEST_SUITE_P(Table, SchemeWhitelist, ::testing::ValuesIn(kUrls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Device, ARefusedUrlIsLoggedOnceHoweverOftenItIsTried) {
    log::setConsoleEnabled(false);
    log::Capture logs;
    Device device;
    // Three tries of one URL and one of another give two log lines, so repeats are counted per URL
    // and a second bad address is still reported.
    for (int i = 0; i < 3; ++i) device.openUrl("file:///tmp/x");
    device.openUrl("tel:123");
    EXPECT_EQ(logs.count("file:///tmp/x"), 1);
    EXPECT_EQ(logs.count("tel:123"), 1);
    EXPECT_EQ(logs.lines().size(), 2u);
    EXPECT_TRUE(device.openedUrls().empty());
}

struct MailCase {
    const char* name;
    const char* to;
    const char* subject;
    const char* body;
    const char* url;
};

class MailtoUrls : public ::testing::TestWithParam<MailCase> {};

TEST_P(MailtoUrls, EncodeEveryFieldSoItCannotSpillIntoAnother) {
    const MailCase& c = GetParam();
    EXPECT_EQ(mailtoUrl(c.to, c.subject, c.body), c.url);
    Device device;
    EXPECT_TRUE(device.sendMail(c.to, c.subject, c.body));
    EXPECT_THAT(device.openedUrls(), ElementsAre(c.url));
}

// Text is percent-encoded byte by byte, apart from letters, digits, - . _ ~ and the @ of the
// address. An & in a subject becomes %26 and cannot start a new field, and a space becomes %20,
// not +. Empty fields still appear, as in ?subject=&body=.
const MailCase kMails[] = {
    {"Feedback", "feedback@kestrova.example", "Kestrova Game Feedback", "Please Type Your Feedback!",
     "mailto:feedback@kestrova.example?subject=Kestrova%20Game%20Feedback&body=Please%20Type%20Your%"
     "20Feedback%21"},
    {"QueryCharacters", "a@b.c", "x&cc=evil@example.com", "1+1=2 #?%",
     "mailto:a@b.c?subject=x%26cc%3Devil%40example.com&body=1%2B1%3D2%20%23%3F%25"},
    {"AddressWithQuery", "a@b.c?bcc=x@y.z", "", "", "mailto:a@b.c%3Fbcc%3Dx@y.z?subject=&body="},
    {"LinesAndUnicode", "a@b.c", "Caf\xc3\xa9", "one\ntwo", "mailto:a@b.c?subject=Caf%C3%A9&body=one%0Atwo"},
    {"Unreserved", "first.last-x_y~z@b.c", "a-b.c_d~e", "",
     "mailto:first.last-x_y~z@b.c?subject=a-b.c_d~e&body="},
};

INSTANTIATE_TEST_SUITE_P(Table, MailtoUrls, ::testing::ValuesIn(kMails),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Device, ReachabilityFollowsOfflineAndCanBeSetForTests) {
    EXPECT_TRUE(Device(DeviceConfig{.offline = false}).networkReachable());
    Device offline(DeviceConfig{.offline = true});
    EXPECT_FALSE(offline.networkReachable());
    EXPECT_EQ(offline.reachability(), NetworkReachability::NotReachable);
    offline.setReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(offline.networkReachable()) << "mobile data counts as reachable";
}

TEST(Device, MemoryIsTheMachinesAndCanBePretended) {
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    long long kb = 0;
    meminfo >> name >> kb;
    // If the file cannot be read, the name stays empty and the test stops here instead of
    // comparing against zero.
    ASSERT_EQ(name, "MemTotal:");
    const int mb = readSystemMemoryMb();
    // The file counts in kB, so 16384000 there should read as 16000 MB. The one percent margin
    // absorbs the rounding to whole megabytes.
    EXPECT_NEAR(mb, kb / 1024.0, kb / 1024.0 * 0.01);
    Device device;
    EXPECT_EQ(device.systemMemoryMb(), mb);
    device.setSystemMemoryMb(1024);
    EXPECT_EQ(device.systemMemoryMb(), 1024);
}

TEST(Device, TheClockCanBeSetAndPutBack) {
    Device device;
    device.setClock(std::make_unique<FixedClock>(LocalDateTime{2024, 2, 29, 23, 59, 58}));
    EXPECT_EQ(device.now().dateString(), "2024-02-29");
    EXPECT_EQ(device.now().second, 58);
    // Null takes the fixed clock away, and now() must still answer afterwards.
    device.setClock(nullptr);
    EXPECT_GE(device.now().year, 2024);
}

TEST(Device, IsFoundThroughTheEnginesServices) {
    Engine engine({.headless = true});
    Device& fallback = Device::of(engine);
    EXPECT_EQ(fallback.urlMode(), Device::UrlMode::Record) << "without a device nothing is ever launched";
    // Both changes differ from a fresh fallback, so state shared between engines would show up in
    // the second engine below.
    fallback.setReachability(NetworkReachability::NotReachable);
    fallback.openUrl("https://example.org/first");
    {
        // Another engine's fallback is its own: online, and nothing recorded yet.
        Engine other({.headless = true});
        EXPECT_NE(&Device::of(other), &fallback);
        EXPECT_TRUE(Device::of(other).networkReachable());
        EXPECT_TRUE(Device::of(other).openedUrls().empty());
    }
    EXPECT_EQ(&Device::of(engine), &fallback);
    EXPECT_EQ(fallback.openedUrls().size(), 1u);
    // provide takes ownership and returns the stored object. From here on of() answers with it
    // instead of the fallback.
    Device& installed = engine.services().provide(std::make_unique<Device>(DeviceConfig{.offline = true}));
    EXPECT_EQ(&Device::of(engine), &installed);
    EXPECT_FALSE(Device::of(engine).networkReachable());
}

}  // namespace
}  // namespace kv
