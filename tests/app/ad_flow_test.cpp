// The adverts in the whole game: the binary's ad log from the launch scene on (the memory gate, the
// set-up, the first loads, no fill), and a run whose revive is paid by a rewarded advert end to end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/services_setup.h"
#include "autopilot/RevivePilot.h"
#include "platform/adnetwork/ad_network.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "progress/Strings.h"
#include "progress/scene_names.h"
#include "runflow/run_hud.h"
#include "scenes/scene_registry.h"
#include "support/run_program.h"
#include "support/run_summary.h"

namespace {

using Lines = std::vector<std::string>;

// Names a preferences file by process id and deletes any file left there, so every call hands back
// a path with no store behind it. The three cases of the first test share one path, such as
// ad_flow_4242.sqlite3 for process 4242, and it is this removal that keeps one case's saved state
// out of the next. A missing file is no error to remove, but any other failure throws and fails
// the test.
std::string tempPrefs(const std::string& name) {
    const std::string path =
        std::string(KESTROVA_TEST_TMP) + "/" + name + "_" + std::to_string(getpid()) + ".sqlite3";
    std::filesystem::remove(path);
    return path;
}

// The "ZB >> " lines of the engine log on stderr, without their level tag.
Lines adLines(const std::string& err) {
    Lines out;
    size_t at = 0;
    while (at < err.size()) {
        const size_t end = err.find('\n', at);
        const std::string line = err.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Cutting at the marker drops whatever the logger put before it, so lines compare equal to
        // the bare texts below.
        if (const size_t zb = line.find("ZB >> "); zb != std::string::npos) out.push_back(line.substr(zb));
        // The last line may lack a newline. Without this break, npos + 1 would wrap to 0 and the
        // scan would start over for ever.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

// Tests for a subsequence: other lines may stand between the wanted ones. Lines a, x, b with a, b
// wanted move next to 1, 1, 2 and pass; with b, a wanted it stops at 1 and fails. A text wanted
// twice needs two lines, and an empty list always passes.
bool inOrder(const Lines& lines, const Lines& wanted) {
    size_t next = 0;
    for (const std::string& line : lines)
        if (next < wanted.size() && line == wanted[next]) ++next;
    return next == wanted.size();
}

TEST(AdFlow, TheLaunchScenesAdLogByMemoryAndFill) {
    struct Case {
        const char* name;
        std::string memory, fill;
        Lines wanted;
        bool anyLoadRequest;
        std::string smallBanner;
    };
    // Expected in all three cases: the memory gate stops the load requests, not the set-up.
    const Lines setUp = {"ZB >> Admob:Initialized",
                         "ZB >> Adapter: kestrova.adnetwork.MobileAdsAdapter is initialized.",
                         "ZB >> Admob consent is send"};
    Lines filled = {"ZB >> System Memory is greater than 1024, Showing Ads"};
    filled.insert(filled.end(), setUp.begin(), setUp.end());
    // Copied before the banner lines are appended, so both lists share the start and differ only
    // in how the small banner ends.
    Lines noFill = filled;
    filled.insert(filled.end(), {"ZB >> Admob:smallBanner:LoadRequest", "ZB >> Admob:smallBanner:Loaded."});
    noFill.insert(noFill.end(),
                  {"ZB >> Admob:smallBanner:LoadRequest", "ZB >> Admob:smallBanner:NoInventory :: No fill."});
    Lines gated = {"ZB >> System Memory is less than or equal to 1024, Not Showing Ads"};
    gated.insert(gated.end(), setUp.begin(), setUp.end());
    // 1024 sits exactly on the gate's limit and must fall on the side without adverts.
    const Case cases[] = {
        {"fill", "2048", "fill", filled, true, "Loaded"},
        {"1024 MB", "1024", "fill", gated, false, "NotLoaded"},
        {"no fill", "2048", "nofill", noFill, true, "NoInventory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::ProgramRun run =
            test_support::runGame({"--headless", "--autoplay", "--ads", c.fill, "--device-memory", c.memory,
                                   "--frames", "3000", "--seed", "1", "--prefs", tempPrefs("ad_flow")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Lines lines = adLines(run.err);
        EXPECT_TRUE(inOrder(lines, c.wanted)) << run.err;
        // inOrder() passes over extra lines, so it cannot show that a request is absent; the gated
        // case needs this separate search.
        bool loadRequest = false;
        for (const std::string& l : lines)
            loadRequest = loadRequest || l.find("LoadRequest") != std::string::npos;
        EXPECT_EQ(loadRequest, c.anyLoadRequest);
        const nlohmann::json summary = test_support::summaryOf(run.out);
        // Fatal, because a key lookup on a const json that is not an object throws.
        ASSERT_TRUE(summary.is_object()) << run.out;
        EXPECT_EQ(summary["ads"]["small_banner"]["status"], c.smallBanner) << summary["ads"];
        EXPECT_EQ(summary["ads"]["status"], c.anyLoadRequest ? "Ads" : "NoAds");
    }
}

// The network pays at the end of the video's countdown and the advert closes after that: at
// once for headless runs, when the player taps its close button otherwise. The run waits for the
// close, so the player sees the whole resume countdown and runs with what is left of the shield.
TEST(AdFlow, ARevivePaidByARewardedAdvertFromTheLaunchScene) {
    const double keptOpenAfterTheReward[] = {0.5, 6.0};
    for (double keptOpen : keptOpenAfterTheReward) {
        SCOPED_TRACE(keptOpen);
        kv::log::setConsoleEnabled(false);
        kv::log::Capture log;
        kv::Engine engine({.headless = true, .seed = 3});
        kv::app::Options options;
        options.headless = true;
        options.autoplay = true;  // adverts are watched to their end
        options.deviceMemoryMb = 2048;
        options.prefsPath = tempPrefs("ad_revive");
        options.consent = "not-required";  // no consent form over the run this test plays
        scenes::registerAll(engine);
        std::string error;
        ASSERT_TRUE(kv::app::installServices(engine, options, error)) << error;
        kv::adnet::AdNetwork& network = *kv::adnet::AdNetwork::of(engine);
        kv::adnet::AdTimings timings = network.timings();
        timings.closeAfterReward = keptOpen;
        network.setTimings(timings);
        kv::PrefsStore::of(engine).setInt(Strings().FirstAid, 0);
        engine.loadSceneNow(engine.sceneNameAt(0));
        engine.persistentScene().createObject("RevivePilot")->addComponent<RevivePilot>();
        for (int i = 0; i < 180; ++i) engine.runFrame(1.0 / 60.0);  // the ad manager set up and loaded
        // Straight into a run with no steering, so the runner is hit.
        engine.loadSceneNow(scene_names::kGame);
        auto state = [&] { return std::string(runflow::runState(engine)); };
        int frame = 0;
        while (state() != "revive" && frame < 60 * 120) engine.runFrame(1.0 / 60.0), ++frame;
        ASSERT_EQ(state(), "revive");
        int rewarded = -1, closed = -1;
        while (state() != "running" && frame < 60 * 150) {
            engine.runFrame(1.0 / 60.0), ++frame;
            if (rewarded < 0 && log.count("ZB >> give reward to user after watching Rewarded Ad") > 0) {
                rewarded = frame;
                EXPECT_EQ(state(), "revive") << "the reward alone starts nothing beneath the advert";
            }
            if (closed < 0 && log.count("ZB >> Admob: Rewarded Ad closed.") > 0) closed = frame;
            if (closed < 0 && rewarded >= 0) {
                EXPECT_NE(state(), "running");
            }
        }
        ASSERT_EQ(state(), "running") << "revived by the video";
        ASSERT_GE(closed, 0);
        EXPECT_NEAR(frame - closed, 120, 3) << "the two-second countdown runs from the close";
        EXPECT_NEAR(closed - rewarded, keptOpen * 60.0, 3);
        nlohmann::json summary;
        scenes::fillSummary(engine, summary);
        EXPECT_EQ(summary["revives"], 1);
        EXPECT_EQ(summary["ads"]["rewarded"]["rewards"], 1);
        EXPECT_EQ(summary["first_aid"], 0) << "the video paid the first aid it spent";
        EXPECT_TRUE(inOrder(
            log.texts(),
            {"ZB >> Admob: Rewarded Ad loaded.", "ZB >> Admob:rad:ShowCall",
             "ZB >> Admob: Rewarded Ad WillDisplay.", "ZB >> Admob: Rewarded Ad opening.",
             "ZB >> give reward to user after watching Rewarded Ad", "ZB >> Admob: Rewarded Ad closed."}));
    }
}

}  // namespace
