// The stored power-up durations as the run reads them: a duration up to the last level's as stored,
// one no upgrade gives (a damaged store) as the stored level's, noted once.
#include "progress/gadget_seconds.h"

#include <climits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"

namespace {

using progress::Gadget;

TEST(GadgetSeconds, ADurationNoLevelGivesReadsAsTheStoredLevels) {
    struct Case {
        Gadget gadget;
        std::optional<int> seconds, level;
        int expected;
        bool noted;
    };
    const Case cases[] = {
        {Gadget::Magnet, std::nullopt, std::nullopt, 10, false},  // the power-up manager's own
        {Gadget::Magnet, 13, 1, 13, false},
        {Gadget::Magnet, 11, 0, 11, false},  // within what the levels give
        {Gadget::Magnet, 3, 0, 3, false},    // short, as a scene may configure it
        {Gadget::Magnet, 32, 6, 32, false},
        {Gadget::Magnet, INT_MAX, 2, 16, true},
        {Gadget::Jetpack, INT_MAX, 6, 27, true},
        {Gadget::Shield, -5, std::nullopt, 10, true},
        {Gadget::Shield, 0, 3, 19, true},
        {Gadget::Shield, 33, 99, 32, true},  // a level past the last reads as the last
        {Gadget::Jetpack, INT_MIN, -4, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.gadget)) + ": " +
                     (c.seconds ? std::to_string(*c.seconds) : "absent"));
        kv::Engine engine;
        kv::PrefsStore& store = engine.services().provide(kv::PrefsStore::inMemory());
        const char* timeKey = c.gadget == Gadget::Magnet    ? "magnetTime"
                              : c.gadget == Gadget::Jetpack ? "rockettime"
                                                            : "shieldtime";
        const char* levelKey = c.gadget == Gadget::Magnet    ? "magnetgadget"
                               : c.gadget == Gadget::Jetpack ? "jetpackgadget"
                                                             : "shieldgadget";
        if (c.seconds) store.setInt(timeKey, *c.seconds);
        if (c.level) store.setInt(levelKey, *c.level);
        kv::log::Capture capture;
        EXPECT_EQ(progress::storedGadgetSeconds(engine, c.gadget, 10), c.expected);
        EXPECT_EQ(progress::storedGadgetSeconds(engine, c.gadget, 10), c.expected);
        EXPECT_EQ(capture.count("which no upgrade level gives"), c.noted ? 1 : 0) << "each pickup, one line";
        EXPECT_EQ(store.getInt(timeKey, -1), c.seconds.value_or(-1)) << "reading writes nothing";
    }
}

}  // namespace
