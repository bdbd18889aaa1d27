// The window's notice of a failed save: up once per spell of failures, gone after its seconds of real
// time, up again only after saving had worked and failed anew; never over a store that saves.
#include "progress/save_notice.h"

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/prefs_system.h"
#include "platform/prefs/support/prefs_test_support.h"
#include "platform/prefs/support/store_faults.h"

namespace {

TEST(SaveNotice, ShowsOncePerSpellOfFailedSavesAndGoes) {
    kv::log::setConsoleEnabled(false);
    // Declared before the engine, so it is destroyed after it and the store never outlives the
    // disk it writes to.
    prefs_test::FullDisk disk;
    kv::Engine engine({.headless = true});
    kv::PrefsStore& store =
        kv::installPrefs(engine, kv::PrefsStore::open(prefs_test::freshDir() / "prefs.sqlite3"));
    auto* notice = engine.persistentScene().createObject("Save Notice")->addComponent<SaveNotice>();
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60.0);
    };
    store.setInt("coin", 5);
    store.commit();
    frames(10);
    EXPECT_EQ(notice->shownCount(), 0) << "nothing to say while saving works";

    disk.setRoom(0);
    // With no room left, a 200 KB value gives the commit something large to write, so it has to
    // fail.
    store.setString("notes", std::string(200 * 1024, 'n'));
    store.commit();
    frames(1);
    EXPECT_TRUE(notice->showing());
    EXPECT_EQ(notice->shownCount(), 1);
    EXPECT_NE(notice->lastText().find("could not be saved"), std::string::npos) << notice->lastText();
    // Each round stores a new coin value, 6 up to 10, so every commit has a change to save and
    // fails again. The 5 x 60 frames at 1/60 s add up to the notice's five seconds.
    for (int i = 0; i < 5; ++i) {
        store.setInt("coin", 6 + i);
        store.commit();
        frames(60);
    }
    EXPECT_FALSE(notice->showing()) << "gone after five seconds";
    EXPECT_EQ(notice->shownCount(), 1) << "the same spell is told once";

    disk.setRoom(-1);
    // Waits up to 400 x 10 ms, about 4 s, for the backlog to be saved, running frames so the
    // notice can see saving work again. Without that success the next failure would still belong
    // to the first spell.
    for (int i = 0; i < 400 && store.unsavedChanges() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        frames(1);
    }
    EXPECT_EQ(store.unsavedChanges(), 0);
    disk.setRoom(0);
    // Different length and letter from the first value, so this is a real change to write.
    store.setString("notes", std::string(300 * 1024, 'm'));
    store.commit();
    frames(1);
    EXPECT_EQ(notice->shownCount(), 2);
    disk.setRoom(-1);
}

}  // namespace
